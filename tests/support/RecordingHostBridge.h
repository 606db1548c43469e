// A host application for tests: it does nothing but remember, in order, every call the game made,
// under the host method's own name ("showMore", "call_multilang", "sendScreen", ...) with its
// argument as text, and every message box it was asked to show.
#pragma once

#include "HostBridge.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class RecordingHostBridge : public HostBridge {
public:
    struct Call {
        std::string method;   // "showMore", "hideMore", "mainScreenTrue", "mainScreenFalse",
                              // "call_multilang", "showInterstitialAd", "SaveImageAndroidJNI",
                              // "getInstance", "setTrackerWithTrackingId", "sendScreen"
        std::string argument; // the text the host receives; empty for calls without one
        bool operator==(const Call&) const = default;
    };
    struct MessageBox {
        std::string title;
        std::string text;
        bool operator==(const MessageBox&) const = default;
    };

    const std::vector<Call>& records() const { return calls_; }
    const std::vector<MessageBox>& messageBoxes() const { return messageBoxes_; }
    // Calls as "method" or "method:argument", e.g. "showMore", "call_multilang:8".
    std::vector<std::string> calls() const;
    int count(const std::string& method) const;
    // Forgets what was recorded so far.
    void clear();
    // Called with each call as it arrives, to look at what the host would find at that moment.
    void setOnCall(std::function<void(const Call&)> onCall) { onCall_ = std::move(onCall); }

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

private:
    void record(std::string method, std::string argument = {});
    std::vector<Call> calls_;
    std::vector<MessageBox> messageBoxes_;
    std::function<void(const Call&)> onCall_;
};

} // namespace testing_support
