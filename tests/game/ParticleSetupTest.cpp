// Particle bursts: delayed pop and celebration bursts with their sounds, and the absorption of a
// request by a pending one.
#include "ParticleSetup.h"

#include "EngineHarness.h"
#include "GameState.h"

#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using eng::Vec2;
using Kind = eng::RecordingAudioBackend::Kind;

// Fixture with one ParticleSetup layer in a bare scene. Tests call ResetParticle, step frames of
// 1/60 s, then read the result from the layer's children and from the recorded audio, so neither
// pictures nor real sound output are examined.
class ParticleSetupTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetGameState();
        // Sets the window scales the tests expect: 1080 / 768 = 1.40625 across and 1920 / 1024 =
        // 1.875 up.
        harness().setWindowSize(1080, 1920);
        eng::Scene* scene = eng::Scene::create();
        particles = ParticleSetup::create();
        scene->addChild(particles, 5000);
        eng::Director::instance().runWithScene(scene);
        harness().frame();
        // Drops whatever was recorded while the scene started, so each test counts sounds from
        // zero.
        harness().audio().clear();
    }

    // Fired bursts are found among the layer's direct children by type. A request that is still
    // waiting therefore gives an empty list.
    std::vector<eng::ParticleSystem*> bursts() const {
        std::vector<eng::ParticleSystem*> found;
        for (eng::Node* child : particles->getChildren())
            if (auto* burst = dynamic_cast<eng::ParticleSystem*>(child)) found.push_back(burst);
        return found;
    }

    bool effectPlaying(const std::string& file) {
        auto playing = harness().audio().effectsNotStopped();
        return std::find(playing.begin(), playing.end(), file) != playing.end();
    }

    ParticleSetup* particles = nullptr;
};

TEST_F(ParticleSetupTest, PopBurstFiresAfterItsDelayAtThePointWithItsSound) {
    gameState.isSoundOn = false; // the burst sounds ignore the sound switch
    harness().audio().playEffect(1, "voice.mp3", "", false);
    particles->ResetParticle(false, {200, 300}, 0.3f);
    // 17 frames are about 0.283 s, the last frame before the 0.3 s delay is up; the 18th reaches
    // it.
    harness().frames(17);
    EXPECT_TRUE(bursts().empty());
    EXPECT_EQ(harness().audio().effectCount("particle 1.mp3"), 0);

    harness().frame(); // 0.3 s
    auto fired = bursts();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->getPosition(), Vec2(200, 300));
    // The depth tells the two kinds apart: 10000 for a pop, 9990 for a celebration.
    EXPECT_EQ(fired[0]->getZOrder(), 10000);
    EXPECT_FLOAT_EQ(fired[0]->getScaleX(), 1.40625f);
    EXPECT_FLOAT_EQ(fired[0]->getScaleY(), 1.875f);
    EXPECT_EQ(harness().audio().effectCount("particle 1.mp3"), 1);
    EXPECT_TRUE(effectPlaying("voice.mp3")); // a pop does not interrupt a voice line

    // The finished burst stays with the layer; nothing fires again.
    harness().advance(2.0);
    EXPECT_EQ(bursts().size(), 1u);
    EXPECT_EQ(harness().audio().effectCount("particle 1.mp3"), 1);
}

TEST_F(ParticleSetupTest, CelebrationCutsOffPlayingEffectsAndFillsTheTopEdge) {
    harness().audio().playEffect(1, "voice.mp3", "", false);
    // A delay of zero still gets one frame before the check. The point (10, 10) is not used: a
    // celebration sits at half the width and the full height, (540, 1920).
    particles->ResetParticle(true, {10, 10}, 0.0f);
    harness().frame();
    auto fired = bursts();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->getPosition(), Vec2(540, 1920));
    EXPECT_EQ(fired[0]->getZOrder(), 9990);
    EXPECT_FALSE(effectPlaying("voice.mp3"));

    // Everything is stopped first, then the celebration sound starts.
    const auto& events = harness().audio().events();
    auto stopped = std::find_if(events.begin(), events.end(),
                                [](const auto& e) { return e.kind == Kind::AllEffectsStopped; });
    auto started = std::find_if(events.begin(), events.end(), [](const auto& e) {
        return e.kind == Kind::EffectStarted && e.file == "particle 2.mp3";
    });
    // Both events must exist before their order is compared. With a missing start event, `started`
    // would be the end iterator and the comparison below would pass for nothing.
    ASSERT_NE(stopped, events.end());
    ASSERT_NE(started, events.end());
    EXPECT_LT(stopped, started);
    EXPECT_TRUE(effectPlaying("particle 2.mp3"));
}

TEST_F(ParticleSetupTest, RequestWhilePendingIsAbsorbedKeepingTheFirstTimeAndTheLastKind) {
    particles->ResetParticle(false, {200, 300}, 0.3f);
    harness().frames(6); // 0.1 s
    // Had this request restarted the wait, the burst would come at 0.4 s instead of 0.3 s. Had it
    // been dropped entirely, a pop at depth 10000 would appear.
    particles->ResetParticle(true, {500, 500}, 0.3f);
    harness().frames(11);
    EXPECT_TRUE(bursts().empty());
    harness().frame(); // 0.3 s after the first request
    auto fired = bursts();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->getZOrder(), 9990);

    // Runs well past 0.4 s, when a separately queued second request would have fired.
    harness().advance(1.0);
    EXPECT_EQ(bursts().size(), 1u);
    EXPECT_EQ(harness().audio().effectCount("particle 2.mp3"), 1);
    EXPECT_EQ(harness().audio().effectCount("particle 1.mp3"), 0);
}

} // namespace
