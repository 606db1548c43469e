/*
 * Starts, restarts and ends the game on top of the engine harness. Construction and relaunch()
 * share startGameAfresh(), which sets up state, random seed, host bridge and device language
 * before launch() calls the native init. launched_ records whether that start succeeded, and the
 * scene helpers consult it.
 */
#include "GameHarness.h"

#include "AppEntry.h"
#include "GameState.h"

namespace testing_support {

GameHarness::GameHarness() {
    startGameAfresh();
}

// This body runs before the base destructor, so the game shuts down before the engine is reset.
GameHarness::~GameHarness() {
    game::shutdown();
    installHostBridge(nullptr);
    game::setDeviceLanguageCode("");
}

void GameHarness::startGameAfresh() {
    resetGameState();
    seedGameRandom(kRandomSeed);
    auto bridge = std::make_unique<RecordingHostBridge>();
    host_ = bridge.get();
    installHostBridge(std::move(bridge));
    // The stored code is applied again, so a language chosen by a test survives relaunch().
    game::setDeviceLanguageCode(deviceLanguage_);
    launched_ = false;
}

void GameHarness::setDeviceLanguage(const std::string& code) {
    deviceLanguage_ = code;
    game::setDeviceLanguageCode(code);
}

void GameHarness::launch(float width, float height) {
    game::nativeInit(int(width), int(height));
    launched_ = game::isLaunched();
}

void GameHarness::relaunch(float width, float height) {
    game::shutdown();
    restartEngine();
    startGameAfresh();
    launch(width, height);
}

void GameHarness::skipSplash() {
    if (!launched_) launch(windowSize().width, windowSize().height);
    advance(1.0);
}

void GameHarness::gotoScene(eng::Scene* scene) {
    if (!launched_)
        ADD_FAILURE() << "gotoScene before launch: the scene was built without the game's scene rules";
    runScene(scene);
}

} // namespace testing_support
