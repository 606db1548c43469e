// Shared fixture of the title, level and language-popup tests: a fresh engine and game state, the
// host calls the screens made, and helpers to start a screen and find the one now running.
#pragma once

#include "EngineHarness.h"
#include "GameState.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace screen_tests {

using eng::Vec2;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    testing_support::EngineHarness& harness() { return *harness_; }
    eng::RecordingAudioBackend& audio() { return harness_->audio(); }

    // Host calls since the last clear, by the host's method name ("showMore", "mainScreenTrue",
    // "call_multilang:8", "sendScreen:Pawvella_levelScreen", "SaveImageAndroidJNI", ...).
    std::vector<std::string> hostCalls() const;
    int hostCallCount(const std::string& call) const {
        auto calls = hostCalls();
        return int(std::count(calls.begin(), calls.end(), call));
    }
    void clearHostCalls();

    // Runs a new `Screen::scene()` (the first scene, or in place of the running one) and one
    // frame; returns the screen's layer.
    template <class Screen> Screen* start() {
        eng::Director& director = eng::Director::instance();
        if (director.getRunningScene())
            director.replaceScene(Screen::scene());
        else
            director.runWithScene(Screen::scene());
        harness().frame();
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
    // The effects started since the audio recorder was last cleared.
    int effectCount(const std::string& file) { return audio().effectCount(file); }

private:
    std::unique_ptr<testing_support::EngineHarness> harness_;
};

} // namespace screen_tests
