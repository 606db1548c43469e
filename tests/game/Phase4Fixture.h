// Shared fixture of the dress-up tests: the game launched as a host launches it, in a tall window
// (so the horizontal and vertical stretch differ and a mixed-up axis shows), the dress-up room as
// the running scene, and helpers to tap nodes where they are drawn and to steer the game's random
// draws.
#pragma once

#include "CommonPopup.h"
#include "GameState.h"
#include "Phase4Class.h"

#include "GameHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace phase4_testing {

class Phase4Test : public testing_support::GameTest {
protected:
    static constexpr float kWidth = 1080, kHeight = 1920;

    void SetUp() override {
        // Picture sizes decide where taps land and picture names are what the tests read, so
        // a build that has not generated the asset pack yet skips these tests.
        if (!std::filesystem::is_directory(testing_support::resourceDir()))
            GTEST_SKIP() << "the asset pack has not been generated in " << testing_support::resourceDir();
        GameTest::SetUp();
        game().setWindowSize(kWidth, kHeight);
        game().launch(kWidth, kHeight);
    }
    testing_support::GameHarness& harness() { return game(); }

    float sx() const { return kWidth / 768.0f; }
    float sy() const { return kHeight / 1024.0f; }
    float S() const { return (sx() + sy()) * 0.5f; }
    eng::Vec2 authored(float x, float y) const { return {x * sx(), y * sy()}; }

    // Makes the dress-up room the running scene (as the level screen does), runs its first frame
    // and returns its layer.
    Phase4Class& enterPhase4() {
        game().gotoScene(Phase4Class::scene());
        game().frame();
        Phase4Class* room = runningRoom();
        if (!room) throw std::runtime_error("the dress-up room is not the running screen");
        return *room;
    }

    // The dress-up room of the running scene, or null when another screen runs.
    Phase4Class* runningRoom() { return game().screen<Phase4Class>(); }

    // Where the centre of a node is drawn, in window coordinates.
    static eng::Vec2 centreOf(const eng::Node* node) {
        eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    void tapNode(const eng::Node* node) { harness().tap(centreOf(node)); }

    static std::string pictureOf(const eng::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->name() : std::string();
    }

    // Seeds the game's random source so that its next draws, each taken modulo its divisor, give
    // the wanted values: {{6, 4}, {6, 2}} makes the next two expression draws 4 and 2.
    static void steerRandom(const std::vector<std::pair<uint32_t, uint32_t>>& draws) {
        for (uint32_t seed = 1;; ++seed) {
            seedGameRandom(seed);
            bool matches = true;
            for (auto [divisor, wanted] : draws)
                if (gameRandom() % divisor != wanted) {
                    matches = false;
                    break;
                }
            if (matches) {
                seedGameRandom(seed);
                return;
            }
        }
    }
};

} // namespace phase4_testing
