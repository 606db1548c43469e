// Shared fixture of the title, level and language-popup tests: the game harness (a launched game,
// fresh state, a recording host) plus helpers to start a screen right after launch, find the one
// now running, and read what the screens show.
#pragma once

#include "GameHarness.h"
#include "GameState.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Tests that read picture names or sizes need the generated asset pack; a build that has not
// generated it yet skips them (a pack with a missing file still fails them).
#define REQUIRE_ASSET_PACK()                                                                                 \
    do {                                                                                                     \
        if (!std::filesystem::is_directory(testing_support::resourceDir()))                                  \
            GTEST_SKIP() << "the asset pack has not been generated in " << testing_support::resourceDir();   \
    } while (0)

namespace screen_tests {

using eng::Vec2;

class ScreenTest : public testing_support::GameTest {
protected:
    testing_support::GameHarness& harness() { return game(); }
    eng::RecordingAudioBackend& audio() { return game().audio(); }

    // Host calls since the last clear, as "method" or "method:argument" ("showMore",
    // "call_multilang:8", "sendScreen:Pawvella_levelScreen", ...).
    std::vector<std::string> hostCalls() { return game().host().calls(); }
    // How often the host got exactly this call ("method" or "method:argument").
    int hostCallCount(const std::string& call) {
        auto calls = hostCalls();
        return int(std::count(calls.begin(), calls.end(), call));
    }
    void clearHostCalls() { game().host().clear(); }

    // Launches the game if needed, then shows a new `Screen::scene()` in place of the running one
    // and runs the frame of the change. Host calls and sounds of the launch are forgotten first,
    // so what is recorded afterwards is the screen's own.
    template <class Screen> Screen* start() {
        if (!game().runningScene()) {
            game().launch(game().windowSize().width, game().windowSize().height);
            clearHostCalls();
            audio().clear();
        }
        game().gotoScene(Screen::scene());
        return current<Screen>();
    }
    // The layer of the running scene if it is a `Screen`, else null.
    template <class Screen> Screen* current() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* screen = dynamic_cast<Screen*>(child)) return screen;
        return nullptr;
    }

    // A point that hits `node`'s box at its centre.
    static Vec2 centreOf(const eng::Node* node) {
        eng::Rect box = node->getBoundingBox();
        return {box.midX(), box.midY()};
    }
    // The name of the picture a sprite shows, empty if none.
    static std::string pictureOf(const eng::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->name() : std::string();
    }
    int effectCount(const std::string& file) { return audio().effectCount(file); }
};

} // namespace screen_tests
