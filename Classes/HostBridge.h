// What the game needs from the application that hosts it: analytics, promotion, ads, sharing and
// message boxes. Each host (desktop, JNI, the recorder used by tests) implements it; the game
// reaches it only through the demoClass and GoogleAnalytics facades.
#pragma once

#include <memory>
#include <string>

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Analytics
    virtual void setTrackerWithTrackingId(const std::string& trackingId) = 0;
    virtual void sendScreen(const std::string& screenName) = 0;
    // Promotion and ads
    virtual void showMoreButton() = 0;
    virtual void hideMoreButton() = 0;
    virtual void showHomeScreenPopup(bool onMainScreen) = 0;
    virtual void languageCodeIs(const std::string& decimalId) = 0;
    virtual void showFullScreenAd() = 0;
    // The back key on the title screen: what happens next is the host's business.
    virtual void backKeyOnTitle() = 0;
    // Share the picture saved in the writable directory under this file name.
    virtual void shareImage(const std::string& fileName) = 0;
    virtual void showMessageBox(const std::string& title, const std::string& text) = 0;
};

// The installed host; null until a host installs one (calls are then logged and skipped).
HostBridge* hostBridge();
void installHostBridge(std::unique_ptr<HostBridge> bridge);
