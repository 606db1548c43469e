/*
 * Answers the game's host calls, some with just a log line, others through the callbacks given at
 * construction, which are tested before use because they may be empty. Sharing takes the longest
 * path: shareImage reads the saved picture, copyIntoPicturesFolder writes it under a free name,
 * and one callback hears how it went. An empty pictures folder ends that path after the picture
 * has been read and announced.
 */
#include "DesktopHostBridge.h"
#include "DesktopOptions.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace desktop {

namespace {
constexpr const char* kTag = "desktop";
}

DesktopHostBridge::DesktopHostBridge(SDL_Window* window, std::function<void()> onBackKeyOnTitle,
                                     std::string picturesFolder,
                                     std::function<void(const std::string&)> onPictureCopied,
                                     std::function<void(const std::string&)> onPictureNotCopied,
                                     std::function<void(int)> onLanguage)
    : window_(window), onBackKeyOnTitle_(std::move(onBackKeyOnTitle)),
      picturesFolder_(std::move(picturesFolder)), onPictureCopied_(std::move(onPictureCopied)),
      onPictureNotCopied_(std::move(onPictureNotCopied)), onLanguage_(std::move(onLanguage)) {}

void DesktopHostBridge::setTrackerWithTrackingId(const std::string& trackingId) {
    eng::logf(eng::LogLevel::Debug, kTag, "analytics: tracker \"%s\" (not sent from a desktop)",
              trackingId.c_str());
}

void DesktopHostBridge::sendScreen(const std::string& screenName) {
    eng::logf(eng::LogLevel::Debug, kTag, "analytics: screen \"%s\"", screenName.c_str());
}

void DesktopHostBridge::showMoreButton() {
    eng::logMessage(eng::LogLevel::Debug, kTag, "promotion: more-games button shown");
}

void DesktopHostBridge::hideMoreButton() {
    eng::logMessage(eng::LogLevel::Debug, kTag, "promotion: more-games button hidden");
}

void DesktopHostBridge::showHomeScreenPopup(bool onMainScreen) {
    eng::logf(eng::LogLevel::Debug, kTag, "promotion: home-screen popup (%s)",
              onMainScreen ? "title screen" : "other screen");
}

void DesktopHostBridge::languageCodeIs(const std::string& decimalId) {
    eng::logf(eng::LogLevel::Info, kTag, "game language id %s", decimalId.c_str());
    int id = -1;
    const char* end = decimalId.data() + decimalId.size();
    // from_chars stops at the first character that is no digit, so "12a" leaves `at` short of
    // `end` and is refused. Empty or overflowing text sets `ec`, and "-3" parses but fails the
    // range check.
    auto [at, ec] = std::from_chars(decimalId.data(), end, id);
    if (ec != std::errc() || at != end || id < 0) {
        eng::logf(eng::LogLevel::Warning, kTag,
                  "game language id \"%s\" is no number; the notices stay as they are", decimalId.c_str());
        return;
    }
    if (onLanguage_) onLanguage_(id);
}

void DesktopHostBridge::showFullScreenAd() {
    eng::logMessage(eng::LogLevel::Debug, kTag, "ads: full-screen ad (none on a desktop)");
}

void DesktopHostBridge::backKeyOnTitle() {
    eng::logMessage(eng::LogLevel::Info, kTag, "back key on the title screen");
    // Nothing closes here: the callback decides what the key press leads to.
    if (onBackKeyOnTitle_) onBackKeyOnTitle_();
}

void DesktopHostBridge::shareImage(const std::string& fileName) {
    std::string path = eng::FileUtils::instance().writablePath() + fileName;
    // The whole picture is read once, up to the size limit, and the copy is written from these
    // bytes without opening the source again.
    eng::FileRead picture = eng::readOutsideFile(path, eng::kMostResourceBytes);
    // Whatever stops the copy, the parent who pressed share is told that no picture came of it:
    // the log says why.
    auto tellNotCopied = [this] {
        // Without a pictures folder no copy was wanted, so there is no failure to tell.
        if (!picturesFolder_.empty() && onPictureNotCopied_) onPictureNotCopied_(picturesFolder_);
    };
    if (!picture.isRead()) {
        eng::logf(eng::LogLevel::Warning, kTag, "share: there is no picture %s (%s)", path.c_str(),
                  picture.problem.c_str());
        tellNotCopied();
        return;
    }
    // Set before the copy is tried: if copying fails, this names the new picture while
    // lastCopiedPath_ still names the copy of an earlier one.
    lastSharedPath_ = path;
    eng::logf(eng::LogLevel::Info, kTag, "share: picture saved at %s", path.c_str());
    std::printf("Shared picture: %s\n", path.c_str());
    // Output to a pipe is usually held back in a buffer; flushing lets a reading program see the
    // line at once.
    std::fflush(stdout);
    if (picturesFolder_.empty()) return;
    std::string copy = copyIntoPicturesFolder(picture.contents);
    if (copy.empty()) {
        tellNotCopied();
        return;
    }
    lastCopiedPath_ = copy;
    std::printf("Picture copied to %s\n", copy.c_str());
    std::fflush(stdout);
    if (onPictureCopied_) onPictureCopied_(copy);
}

std::string DesktopHostBridge::copyIntoPicturesFolder(const std::string& picture) {
    std::error_code ec;
    // Taking an error code keeps this from throwing when the folder cannot be made; the outcome is
    // then judged by the write below.
    std::filesystem::create_directories(picturesFolder_, ec);
    // The time is read once, before the loop, so all tries share one name and differ in their
    // number alone.
    const std::string name = sharedPictureName(std::time(nullptr));
    // Under a name of its own: a file or a link already at a name (even one pointing nowhere) is
    // left alone and the next number is tried, so the copy never lands outside the folder.
    std::string error;
    for (int number = 1; number <= kMostPicturesASecond; ++number) {
        const std::string copy = numberedPicturePath(picturesFolder_, name, number);
        switch (eng::writeNewFileAtomically(copy, picture, &error)) {
        case eng::NewFileWrite::Written:
            return copy;
        case eng::NewFileWrite::NameTaken:
            // Inside the switch, this continues the for loop with the next number.
            continue;
        case eng::NewFileWrite::Failed:
            eng::logf(eng::LogLevel::Warning, kTag, "share: cannot copy the picture to %s: %s", copy.c_str(),
                      error.c_str());
            // Only a taken name is worth another try. Other failures end the search, and the empty
            // path makes shareImage tell that there is no copy.
            return {};
        }
    }
    eng::logf(eng::LogLevel::Warning, kTag,
              "share: cannot copy the picture: every name for %s is taken in %s", name.c_str(),
              picturesFolder_.c_str());
    return {};
}

void DesktopHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    // SDL returns 0 once the box has been shown, and the call waits until the user closes it. With
    // no window, or when SDL fails, the text goes to the log instead.
    if (window_ &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) == 0)
        return;
    eng::logf(eng::LogLevel::Info, kTag, "message box \"%s\": %s", title.c_str(), text.c_str());
}

} // namespace desktop
