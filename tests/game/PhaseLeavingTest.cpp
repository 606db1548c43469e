// Every salon phase leaves for the level screen the same way: the level button silences the phase
// and clicks, the back key leaves at once and plays nothing.
#include "Phase1Class.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "Phase4Class.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"

#include <gtest/gtest.h>

namespace {

using Kind = eng::RecordingAudioBackend::Kind;

template <class Phase> class PhaseLeavingTest : public screen_tests::ScreenTest {
protected:
    Phase& enterWithToolsIn() {
        Phase* phase = start<Phase>();
        EXPECT_NE(phase, nullptr);
        harness().advance(2.0); // the tool column has slid in and the instruction voice is over
        audio().clear();
        return *phase;
    }
    bool onLevelScreen() const { return current<levelScreen>() != nullptr; }
    // The level button sits in a menu of its own, placed differently in each phase.
    static eng::Vec2 onScreenCentreOf(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
};

using Phases = ::testing::Types<Phase1Class, Phase2Class, Phase3Class, Phase4Class>;
TYPED_TEST_SUITE(PhaseLeavingTest, Phases);

TYPED_TEST(PhaseLeavingTest, LevelButtonSilencesTheSceneClicksAndOpensTheLevelScreen) {
    REQUIRE_ASSET_PACK();
    TypeParam& phase = this->enterWithToolsIn();
    const eng::RefPtr<TypeParam> keptAlive(&phase); // the scene change would free it
    this->harness().tap(this->onScreenCentreOf(phase.levelItem));

    const auto& events = this->audio().events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::AllEffectsStopped);
    EXPECT_EQ(events[1].kind, Kind::EffectStarted);
    EXPECT_EQ(events[1].file, "Other button.mp3");
    EXPECT_FALSE(phase.isTouchEnabled()) << "the phase takes no more touches while it is left";
    this->harness().frame();
    EXPECT_TRUE(this->onLevelScreen());
}

TYPED_TEST(PhaseLeavingTest, BackKeyOpensTheLevelScreenAndPlaysNothing) {
    REQUIRE_ASSET_PACK();
    this->enterWithToolsIn();
    this->harness().pressBack();
    this->harness().frame();
    EXPECT_TRUE(this->onLevelScreen());
    for (const auto& event : this->audio().events())
        EXPECT_NE(event.kind, Kind::EffectStarted) << event.file;
}

} // namespace
