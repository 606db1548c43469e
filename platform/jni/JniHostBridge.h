// The host bridge of a JVM host: each game call becomes a call of a static method of one of the
// host's four classes, with the exact name and signature the host declares. A class or method the
// host does not have is skipped with a debug log line; a Java exception it throws is cleared.
#pragma once

#include "HostBridge.h"

#include "engine/Log.h"

class JniHostBridge : public HostBridge {
public:
    void setTrackerWithTrackingId(const std::string& trackingId) override;
    void sendScreen(const std::string& screenName) override;
    void showMoreButton() override;
    void hideMoreButton() override;
    void showHomeScreenPopup(bool onMainScreen) override;
    void languageCodeIs(const std::string& decimalId) override;
    void showFullScreenAd() override;
    void backKeyOnTitle() override;
    void shareImage(const std::string& fileName) override;
    void showMessageBox(const std::string& title, const std::string& text) override;
};

// The engine's log sink for a JVM host: to the host's log class when it has one and the calling
// thread is a Java thread, otherwise to standard error.
void writeLogLineToHost(const eng::LogLine& line);
