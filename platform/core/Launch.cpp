/*
 * Prepares the folders and the launch settings, then hands over to the game. In startGame an unset
 * field skips its step, and nativeInit comes last so that the settings are in place when the game
 * starts.
 */
#include "Launch.h"

#include "AppEntry.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <filesystem>

namespace hostcore {

namespace {
constexpr const char* kTag = "host";
}

void setFolders(const std::string& resources, const std::string& writable) {
    std::error_code ec;
    // Passing an error code keeps a failure to make the folder from throwing, so the launch goes
    // on.
    std::filesystem::create_directories(writable, ec);
    eng::FileUtils::instance().setResourceRoot(resources);
    eng::FileUtils::instance().setWritablePath(writable);
    eng::logf(eng::LogLevel::Info, kTag, "resources %s, data %s", resources.c_str(), writable.c_str());
}

void startGame(GameStart start) {
    // Moved out of `start`, which is taken by value because it owns the bridge and sound.
    if (start.bridge) installHostBridge(std::move(start.bridge));
    if (start.sound) eng::AudioEngine::instance().setBackend(std::move(start.sound));
    if (start.language) {
        const std::string language = start.language->empty() ? "en" : *start.language;
        eng::logf(eng::LogLevel::Info, kTag, "device language \"%s\"", language.c_str());
        game::setDeviceLanguageCode(language);
    }
    if (start.seed) game::setRandomSeed(*start.seed);
    if (start.longestFrameSeconds)
        eng::Director::instance().setLongestFrameSeconds(*start.longestFrameSeconds);
    game::nativeInit(start.width, start.height);
}

} // namespace hostcore
