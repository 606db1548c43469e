// The styling phases inside the whole game: reached from the title and level screens, left through
// their level buttons and back keys, with the decorated look carried between visits.
#include "Common_Bg_View.h"
#include "NailPlay.h"
#include "Phase1Class.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "Phase4Class.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include <gtest/gtest.h>

namespace {

using namespace nail_play;
using eng::Vec2;
using testing_support::GameHarness;

class StylingFlowTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_ASSET_PACK(); }

    // Runs frames until a screen of type T is running (at most `seconds`).
    template <class T> T* waitFor(double seconds = 4.0) {
        for (int f = 0; f < int(seconds * 60); ++f) {
            if (T* screen = h.screen<T>()) return screen;
            h.frame();
        }
        return h.screen<T>();
    }
    levelScreen* playFromTitle() {
        auto* title = waitFor<mainScreen_nail>();
        EXPECT_NE(title, nullptr);
        if (!title) return nullptr;
        h.advance(1.0); // the title accepts touches after its entrance
        h.tap(centreOf(title->playButton));
        return waitFor<levelScreen>();
    }
    template <class Phase> Phase* openPhase(int phase) {
        auto* level = waitFor<levelScreen>();
        EXPECT_NE(level, nullptr);
        if (!level) return nullptr;
        h.advance(1.5); // the level buttons have flown in
        h.tap(centreOf(level->levelButtons[size_t(phase - 1)]));
        Phase* scene = waitFor<Phase>();
        h.advance(2.0); // its tools have slid in
        return scene;
    }
    template <class Phase> void choose(Phase* phase, int tool, ChooserCategory category, int item) {
        nail_play::choose(h, phase->chooser, phase->toolButtons[size_t(tool - 1)], category, item);
    }

    // Phase 1's five steps, aimed from the built nodes: tools ride 100 canvas units above the
    // finger (the shower hangs from it), and each step tests a quarter box of its tool.
    void playPhaseOne(Phase1Class* phase) {
        auto fingerFor = [](int tool, Vec2 toolAt) {
            return tool == Phase1Class::kShower ? toolAt : toolAt - Vec2(0, 100 * sy());
        };
        auto fingerForBoxCorner = [&](int tool, Vec2 shift, Vec2 corner) {
            return fingerFor(tool, corner - Vec2(shift.x * sx(), shift.y * sy()));
        };
        auto grab = [&](int tool) { h.touchDown(0, centreOf(phase->toolHitBoxes[tool])); };
        auto rubAt = [&](Vec2 point, int events) {
            for (int i = 0; i < events; ++i)
                h.touchMove(0, i % 2 ? point + Vec2(1, 0) : point);
        };

        grab(Phase1Class::kPlucker);
        for (eng::Sprite* thorn : phase->pawView->thorns) {
            h.touchMove(0, fingerForBoxCorner(Phase1Class::kPlucker, {0, 75}, thorn->getPosition()));
            h.advance(0.3);
            h.touchMove(0, fingerForBoxCorner(Phase1Class::kPlucker, {0, 75},
                                              phase->plateProbe->getPosition() - Vec2(25 * sx(), 0)));
        }
        h.touchUp(0, {});
        grab(Phase1Class::kTube);
        for (eng::Sprite* wound : phase->woundMarkers)
            h.touchMove(0, fingerForBoxCorner(Phase1Class::kTube, {-105, 135}, wound->getPosition()));
        h.touchMove(0, authored({300, 200}));
        h.touchUp(0, {});
        grab(Phase1Class::kSoap);
        const Vec2 strokes[] = {{400, 500}, {520, 600}, {420, 700}, {560, 800}, {380, 860}};
        for (int i = 0; i < 2000 && phase->scrubArmed; ++i)
            h.touchMove(0, fingerFor(Phase1Class::kSoap, authored(strokes[i % 5])));
        h.touchUp(0, {});
        grab(Phase1Class::kShower);
        rubAt(fingerFor(Phase1Class::kShower, phase->pawZone->getPosition()), 200);
        h.touchUp(0, {});
        grab(Phase1Class::kSpray);
        for (int nail = 1; nail <= 4; ++nail)
            rubAt(fingerForBoxCorner(Phase1Class::kSpray, {100, 100},
                                     phase->pawView->nailDirt[nail]->getPosition()),
                  51);
        h.touchUp(0, {});
    }

    GameHarness h;
};

TEST_F(StylingFlowTest, PaintedNailsSurviveTheLevelScreenAndPlayClearsThem) {
    eng::Settings::instance().setInt(kCompletlevelKey, 2);
    h.skipSplash();
    playFromTitle();

    auto* phase2 = openPhase<Phase2Class>(2);
    ASSERT_NE(phase2, nullptr);
    choose(phase2, 2, ChooserCategory::NailShape, 2);
    choose(phase2, 3, ChooserCategory::NailColor, 5);
    paintStroke(h, phase2->pawView, {3});
    choose(phase2, 4, ChooserCategory::NailTexture, 2);
    paintStroke(h, phase2->pawView, {1});
    h.audio().clear();
    h.tap(centreOf(phase2->levelItem));
    EXPECT_EQ(h.audio().effectCount("Other button.mp3"), 1);

    auto* phase3 = openPhase<Phase3Class>(3);
    ASSERT_NE(phase3, nullptr);
    Common_Bg_View* paw = phase3->pawView;
    EXPECT_EQ(textureName(paw->nails[3]), "NailColor5_2.png");
    EXPECT_EQ(textureName(paw->nails[1]), "Pattern2_2.png");
    EXPECT_EQ(textureName(paw->nails[2]), "phase2_Nail2.png");
    EXPECT_EQ(textureName(paw->nails[4]), "phase2_Nail2.png");
    EXPECT_FALSE(paw->thorns[0]->isVisible()) << "the paw is clean in phase 3";

    // The back keys lead to the title without forgetting the look; its play button forgets it.
    h.pressBack();
    ASSERT_NE(waitFor<levelScreen>(), nullptr);
    h.frame();
    h.pressBack();
    playFromTitle();
    phase3 = openPhase<Phase3Class>(3);
    ASSERT_NE(phase3, nullptr);
    for (int nail = 1; nail <= 4; ++nail)
        EXPECT_EQ(textureName(phase3->pawView->nails[nail]), "Common_Bg_Nail_1.png") << "nail " << nail;
}

// The phase's own level button clicks even with sound off; the back key leaves without a sound.
TEST_F(StylingFlowTest, LevelButtonClicksEvenWithSoundOffAndTheBackKeyLeavesSilently) {
    gameState.isSoundOn = false;
    auto leave = [this](eng::MenuItem* levelItem, bool useBackKey) {
        SCOPED_TRACE(useBackKey ? "back key" : "level button");
        h.audio().clear();
        if (useBackKey)
            h.pressBack();
        else
            h.tap(centreOf(levelItem));
        h.frame();
        EXPECT_NE(h.screen<levelScreen>(), nullptr);
        EXPECT_EQ(h.audio().effectCount("Other button.mp3"), useBackKey ? 0 : 1);
    };
    for (bool useBackKey : {false, true}) {
        auto* phase2 = h.startOn<Phase2Class>();
        ASSERT_NE(phase2, nullptr);
        leave(phase2->levelItem, useBackKey);
        auto* phase3 = h.startOn<Phase3Class>();
        ASSERT_NE(phase3, nullptr);
        leave(phase3->levelItem, useBackKey);
    }
}

// A whole game: title, level screen, then phases 1, 2 and 3 played in a row, each unlocking the
// next, until the level screen lets the player into the dress-up room.
TEST_F(StylingFlowTest, PlayingTheFirstThreePhasesInARowUnlocksPhaseFour) {
    h.setWindowSize(1080, 1920);
    h.skipSplash();
    playFromTitle();
    auto stored = [] { return eng::Settings::instance().getInt(kCompletlevelKey); };
    EXPECT_EQ(stored(), 0);

    auto* phase1 = openPhase<Phase1Class>(1);
    ASSERT_NE(phase1, nullptr);
    playPhaseOne(phase1);
    EXPECT_EQ(stored(), 1);
    h.tap(centreOf(phase1->levelItem));

    auto* phase2 = openPhase<Phase2Class>(2);
    ASSERT_NE(phase2, nullptr);
    Vec2 cutter = centreOf(phase2->toolButtons[0]);
    h.touchDown(0, cutter);
    moveThrough(h, cutter, {cutPointFor(2), clearOfTheNails()});
    h.touchUp(0, clearOfTheNails());
    choose(phase2, 2, ChooserCategory::NailShape, 7);
    choose(phase2, 3, ChooserCategory::NailColor, 8);
    paintStroke(h, phase2->pawView, {1, 2, 3, 4});
    choose(phase2, 4, ChooserCategory::NailTexture, 3);
    paintStroke(h, phase2->pawView, {1, 4});
    EXPECT_EQ(stored(), 1);
    choose(phase2, 5, ChooserCategory::HalfNailTexture, 6);
    paintStroke(h, phase2->pawView, {2});
    EXPECT_EQ(stored(), 2);
    h.tap(centreOf(phase2->levelItem));

    auto* phase3 = openPhase<Phase3Class>(3);
    ASSERT_NE(phase3, nullptr);
    choose(phase3, 1, ChooserCategory::NailArtTexture, 4);
    paintStroke(h, phase3->pawView, {3});
    choose(phase3, 2, ChooserCategory::TattoNail, 2);
    h.tap(centreOf(phase3->pawView->nails[2]));
    choose(phase3, 3, ChooserCategory::AnkletOnLeg, 1);
    EXPECT_EQ(stored(), 2);
    choose(phase3, 4, ChooserCategory::TattoOnLeg, 3);
    EXPECT_EQ(stored(), 3);
    h.tap(centreOf(phase3->levelItem));

    ASSERT_NE(waitFor<levelScreen>(), nullptr);
    EXPECT_TRUE(gameState.phase4_Select);
    EXPECT_NE(openPhase<Phase4Class>(4), nullptr);
}

} // namespace
