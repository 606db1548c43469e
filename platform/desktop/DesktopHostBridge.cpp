#include "DesktopHostBridge.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

namespace desktop {

namespace {
constexpr const char* kTag = "desktop";
}

DesktopHostBridge::DesktopHostBridge(SDL_Window* window, std::function<void()> onBackKeyOnTitle)
    : window_(window), onBackKeyOnTitle_(std::move(onBackKeyOnTitle)) {}

void DesktopHostBridge::setTrackerWithTrackingId(const std::string& trackingId) {
    eng::logf(eng::LogLevel::Info, kTag, "analytics: tracker \"%s\" (not sent from a desktop)",
              trackingId.c_str());
}

void DesktopHostBridge::sendScreen(const std::string& screenName) {
    eng::logf(eng::LogLevel::Info, kTag, "analytics: screen \"%s\"", screenName.c_str());
}

void DesktopHostBridge::showMoreButton() {
    eng::logMessage(eng::LogLevel::Info, kTag, "promotion: more-games button shown");
}

void DesktopHostBridge::hideMoreButton() {
    eng::logMessage(eng::LogLevel::Info, kTag, "promotion: more-games button hidden");
}

void DesktopHostBridge::showHomeScreenPopup(bool onMainScreen) {
    eng::logf(eng::LogLevel::Info, kTag, "promotion: home-screen popup (%s)",
              onMainScreen ? "title screen" : "other screen");
}

void DesktopHostBridge::languageCodeIs(const std::string& decimalId) {
    eng::logf(eng::LogLevel::Info, kTag, "game language id %s", decimalId.c_str());
}

void DesktopHostBridge::showFullScreenAd() {
    eng::logMessage(eng::LogLevel::Info, kTag, "ads: full-screen ad (none on a desktop)");
}

void DesktopHostBridge::backKeyOnTitle() {
    eng::logMessage(eng::LogLevel::Info, kTag, "back key on the title screen");
    if (onBackKeyOnTitle_) onBackKeyOnTitle_();
}

void DesktopHostBridge::shareImage(const std::string& fileName) {
    std::string path = eng::FileUtils::instance().writablePath() + fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        eng::logf(eng::LogLevel::Warning, kTag, "share: there is no picture %s", path.c_str());
        return;
    }
    lastSharedPath_ = path;
    eng::logf(eng::LogLevel::Info, kTag, "share: picture saved at %s", path.c_str());
    std::printf("Shared picture: %s\n", path.c_str());
    std::fflush(stdout);
}

void DesktopHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    if (window_ &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) == 0)
        return;
    eng::logf(eng::LogLevel::Info, kTag, "message box \"%s\": %s", title.c_str(), text.c_str());
}

} // namespace desktop
