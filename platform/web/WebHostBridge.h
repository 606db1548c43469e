// The browser's answers to the game's host calls. A web page has no analytics, ads or promotion
// of the game's own: those calls are quiet no-ops (a debug log line). Sharing offers the saved
// picture to the browser's share sheet where it has one (the Web Share API), else as a download.
// The back key on the title screen leaves the game, as it would close the app on a phone.
#pragma once

#include "HostBridge.h"

namespace web {

class WebHostBridge : public HostBridge {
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

} // namespace web
