// Scenario harness for game tests: everything EngineHarness gives (fresh engine, temporary
// writable directory, recording audio, a window size, time and touch helpers) plus
//   - a fresh game state with a fixed random seed,
//   - a RecordingHostBridge installed as the host (`host()`),
//   - the device language code the host reports (`setDeviceLanguage`, "en" unless set),
//   - the game started the way a host starts it (`launch`, through game::nativeInit, so the
//     launch sequence and the splash run), and helpers to reach and inspect the running screen.
//
//     TEST_F(GameTest, PlayOpensTheLevelScreen) {
//         game().skipSplash();                       // launch, splash, title
//         auto* title = game().screen<mainScreen_nail>();
//         ...
//         auto* level = game().startOn<levelScreen>(); // or start right on a screen
//         EXPECT_EQ(game().host().count("showInterstitialAd"), 0);
//     }
//
// Build scenes only after the game is launched (the view-scaling rules and settings are in place
// from then on): `startOn<Screen>()` does it in the right order; `gotoScene` expects a launched game.
#pragma once

#include "EngineHarness.h"
#include "RecordingHostBridge.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testing_support {

class GameHarness : public EngineHarness {
public:
    static constexpr uint32_t kRandomSeed = 20240611;

    GameHarness();
    ~GameHarness();

    RecordingHostBridge& host() { return *host_; }
    // The code the host reports as the device language ("fr", "pt", "" for none); read at launch
    // and whenever the title screen is built.
    void setDeviceLanguage(const std::string& code);

    // The host's first native init with this surface size: the launch sequence runs and the
    // splash becomes the running scene (no frame has run yet).
    void launch(float width = 768, float height = 1024);
    // Ends this run and starts a new process against the same writable directory (stored
    // settings survive; game state, engine and host start afresh), then launches.
    void relaunch(float width = 768, float height = 1024);
    // Launches if needed and lets the splash's second pass, so the title screen is current.
    void skipSplash();

    // Replaces the running scene and runs the frame in which the change takes effect.
    void gotoScene(eng::Scene* scene);
    // Launches if needed, then shows a new `Screen::scene()`; returns its layer (null if missing).
    template <class Screen> Screen* startOn() {
        if (!launched_) launch(windowSize().width, windowSize().height);
        gotoScene(Screen::scene());
        return screen<Screen>();
    }

    eng::Scene* runningScene() const { return eng::Director::instance().getRunningScene(); }
    // The first node of type T in the running scene (depth first, the scene itself included).
    template <class T> T* screen() const {
        eng::Scene* scene = runningScene();
        return scene ? scene->findInTree<T>() : nullptr;
    }
    template <class T> bool runningSceneHas() const { return screen<T>() != nullptr; }

private:
    void startGameAfresh();
    RecordingHostBridge* host_ = nullptr; // owned by the installed bridge slot
    std::string deviceLanguage_ = "en";
    bool launched_ = false;
};

// GoogleTest fixture for game tests: a new GameHarness for every test.
class GameTest : public ::testing::Test {
protected:
    GameHarness& game() { return *game_; }
    void SetUp() override { game_ = std::make_unique<GameHarness>(); }
    void TearDown() override { game_.reset(); }

private:
    std::unique_ptr<GameHarness> game_;
};

} // namespace testing_support
