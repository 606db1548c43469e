// The desktop's answers to the game's host calls. A desktop has no analytics, ads or promotion:
// those become debug log lines (seen with --verbose). Sharing copies the saved picture into the
// user's pictures folder and tells where, or that it could not; message boxes are real SDL message boxes when
// there is a display, log lines when there is none.
#pragma once

#include "HostBridge.h"

#include <functional>
#include <string>

struct SDL_Window;

namespace desktop {

class DesktopHostBridge : public HostBridge {
public:
    // `window` parents the message boxes (null: no display, they are logged). `onBackKeyOnTitle`
    // is what the back key on the title screen does (the host asks before it closes). A shared
    // picture is copied into `picturesFolder` (none when empty) and `onPictureCopied` hears where;
    // when it cannot be, `onPictureNotCopied` hears the folder. `onLanguage` hears the game's
    // language number whenever the game tells it.
    DesktopHostBridge(SDL_Window* window, std::function<void()> onBackKeyOnTitle,
                      std::string picturesFolder = {},
                      std::function<void(const std::string&)> onPictureCopied = {},
                      std::function<void(const std::string&)> onPictureNotCopied = {},
                      std::function<void(int)> onLanguage = {});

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

    // The full path of the last picture handed to the share call, and of its copy.
    const std::string& lastSharedPath() const { return lastSharedPath_; }
    const std::string& lastCopiedPath() const { return lastCopiedPath_; }

private:
    // Pictures shared within one second get "-2", "-3"… up to this.
    static constexpr int kMostPicturesASecond = 1000;
    // Writes a copy of `picture` into the pictures folder; its path, or empty (logged) if none.
    std::string copyIntoPicturesFolder(const std::string& picture);

    SDL_Window* window_;
    std::function<void()> onBackKeyOnTitle_;
    std::string picturesFolder_;
    std::function<void(const std::string&)> onPictureCopied_;
    std::function<void(const std::string&)> onPictureNotCopied_;
    std::function<void(int)> onLanguage_;
    std::string lastSharedPath_, lastCopiedPath_;
};

} // namespace desktop
