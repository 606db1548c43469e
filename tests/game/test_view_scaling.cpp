// View scaling beside the host's banner: the host's callback squeezes the running scene in half
// a second, the scale is stored, and every later scene starts at it without animation.
#include "AppEntry.h"
#include "CommonPopup.h"
#include "GameHarness.h"
#include "GameState.h"
#include "NailPlay.h"
#include "Phase1Class.h"
#include "Phase2Class.h"
#include "Phase4Class.h"
#include "ScreenTestSupport.h"
#include "SplashScreen.h"
#include "levelScreen.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using eng::Settings;
using eng::Vec2;
using testing_support::GameTest;

namespace {

float storedScale() {
    return Settings::instance().getFloat(kScaleRatioKey);
}

struct ScaleCase {
    bool stripAtBottom;
    const char* hostText;
    float expectedScale;
    Vec2 expectedAnchor;
};

class HostViewScale : public GameTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(HostViewScale, SqueezesTheSceneAndLaterScenesStartThere) {
    const ScaleCase& c = GetParam();
    game().skipSplash();
    Settings::instance().setBool(kAdGravityBottomKey, c.stripAtBottom);
    Settings::instance().flush();
    eng::Scene* scene = game().runningScene();

    game::onScaleMyView(c.hostText);
    EXPECT_EQ(scene->getAnchorPoint(), c.expectedAnchor);
    EXPECT_FLOAT_EQ(storedScale(), c.expectedScale);
    game().advance(0.25);
    const float halfWay = scene->getScaleY();
    EXPECT_LT(halfWay, 1.0f);
    EXPECT_GT(halfWay, c.expectedScale);
    game().advance(0.25);
    EXPECT_FLOAT_EQ(scene->getScaleY(), c.expectedScale);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);

    game().gotoScene(eng::Scene::create());
    eng::Scene* next = game().runningScene();
    ASSERT_NE(next, scene);
    EXPECT_EQ(next->getAnchorPoint(), c.expectedAnchor);
    EXPECT_FLOAT_EQ(next->getScaleY(), c.expectedScale) << "a later scene starts at the stored scale";
    EXPECT_FLOAT_EQ(next->getScaleX(), 1.0f);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u) << "and is not animated";
    // The window stays put: the scene is at the origin whatever its pivot.
    EXPECT_EQ(next->getPosition(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Strips, HostViewScale,
    ::testing::Values(ScaleCase{true, "89", 0.9f, {0.5f, 1.0f}}, ScaleCase{false, "90", 0.9f, {0.5f, 0.0f}},
                      ScaleCase{true, "89abc", 0.9f, {0.5f, 1.0f}}, ScaleCase{true, "49", 0.5f, {0.5f, 1.0f}},
                      ScaleCase{true, "0", 0.01f, {0.5f, 1.0f}}),
    [](const auto& testCase) {
        std::string name =
            std::string(testCase.param.stripAtBottom ? "Bottom_" : "Top_") + testCase.param.hostText;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(GameTest, SqueezeKeepsTheTopEdgeWithTheStripAtTheBottom) {
    game().skipSplash();
    game::onScaleMyView("89");
    game().advance(0.5);
    eng::Scene* scene = game().runningScene();
    const eng::AffineTransform toWindow = scene->nodeToWorldTransform();
    EXPECT_NEAR(toWindow.apply({384, 1024}).y, 1024, 1e-3);
    EXPECT_NEAR(toWindow.apply({384, 0}).y, 1024 * 0.1f, 1e-3);
}

TEST_F(GameTest, NinetyNineAtFullHeightChangesNothing) {
    game().skipSplash();
    Settings::instance().setFloat(kScaleRatioKey, 0.5f); // whatever was stored stays
    eng::Scene* scene = game().runningScene();
    game::onScaleMyView("99");
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 100.0f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(storedScale(), 0.5f);
    EXPECT_TRUE(game().logged("99 View Scale"));
}

TEST_F(GameTest, TextWithoutLeadingDigitsIsIgnored) {
    game().skipSplash();
    game::onScaleMyView("89");
    game().advance(0.5);
    eng::Scene* scene = game().runningScene();
    for (const char* text : {"abc", "", " ", "-", "x89"}) {
        SCOPED_TRACE(text);
        game::onScaleMyView(text);
        game().advance(0.5);
        EXPECT_FLOAT_EQ(gameState.ScalePixels, 90.0f);
        EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
        EXPECT_FLOAT_EQ(storedScale(), 0.9f);
    }
    game::onScaleMyView(nullptr);
    EXPECT_FLOAT_EQ(storedScale(), 0.9f);
    EXPECT_TRUE(game().loggedKey("view-scale.not-a-number"));
}

// A host number that would give a scale outside (0, 1] would flip the game off the screen or
// stretch it past the window: it is ignored with a warning, like text that is no number.
TEST_F(GameTest, ScalesOutsideZeroToOneAreIgnored) {
    struct Case {
        bool stripAtBottom;
        const char* hostText;
    } cases[] = {{true, "-50"}, {true, "1000"}, {true, "100"}, {true, "-1"}, {false, "0"}, {false, "-7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostText);
        game().skipSplash();
        Settings::instance().setBool(kAdGravityBottomKey, c.stripAtBottom);
        game::onScaleMyView(c.stripAtBottom ? "89" : "90");
        game().advance(0.5);
        eng::Scene* scene = game().runningScene();
        game::onScaleMyView(c.hostText);
        game().advance(0.5);
        EXPECT_FLOAT_EQ(gameState.ScalePixels, c.stripAtBottom ? 90.0f : 91.0f);
        EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
        EXPECT_FLOAT_EQ(storedScale(), 0.9f);
        EXPECT_TRUE(game().loggedKey("view-scale.outside"));
        game().gotoScene(eng::Scene::create());
        EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 0.9f) << "later scenes keep the last good scale";
    }
    // The edges that still show the whole game are taken.
    game::onScaleMyView("99"); // strip at the top: 0.99
    EXPECT_FLOAT_EQ(storedScale(), 0.99f);
}

TEST_F(GameTest, ChangingSceneMidSqueezeEndsTheOldAnimation) {
    game().skipSplash();
    eng::Scene* old = game().runningScene();
    old->retain(); // to look at it after it is replaced
    game::onScaleMyView("79");
    game().advance(0.2);
    game().gotoScene(eng::Scene::create());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(old->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 0.8f);
    old->release();
}

TEST_F(GameTest, ScaleBeforeTheFirstSceneWaitsForIt) {
    game::onScaleMyView("89");
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 90.0f);
    EXPECT_EQ(game().runningScene(), nullptr);
    game().launch();
    eng::Scene* splash = game().runningScene();
    ASSERT_TRUE(game().runningSceneHas<SplashScreen>());
    EXPECT_EQ(splash->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(storedScale(), 0.9f) << "applied once the launch had written its 1.0";
    game().advance(0.5);
    EXPECT_FLOAT_EQ(splash->getScaleY(), 0.9f);
    game().advance(0.5);
    EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 0.9f) << "the title starts squeezed too";
    EXPECT_EQ(game().runningScene()->getNumberOfRunningActions(), 0u);
}

// Before the first launch the strip's side is not known yet (a fresh install reads it as at the
// top): "100" then gives exactly 1.0 and waits. The launch puts the strip at the bottom, where the
// same number gives 1.01 and would stretch the game past the window: it is checked again, and
// ignored, when the first scene comes.
TEST_F(GameTest, AWaitingScaleIsCheckedAgainOnceTheStripsSideIsKnown) {
    ASSERT_FALSE(Settings::instance().hasKey(kAdGravityBottomKey)) << "a fresh install";
    game::onScaleMyView("100");
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 101.0f) << "accepted while the strip is taken to be at the top";
    game().launch();
    ASSERT_TRUE(Settings::instance().getBool(kAdGravityBottomKey));
    game().advance(0.5);
    EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(storedScale(), 1.0f);
    EXPECT_TRUE(game().loggedKey("view-scale.outside"));
}

// ---- Touches in a squeezed scene
//
// After the banner squeeze every screen is drawn squeezed; a tap on what is drawn must hit it.
// Points are aimed at where each node is drawn on the window.

class SqueezedTouches : public GameTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        REQUIRE_ASSET_PACK();
        game().skipSplash();
        game::onScaleMyView(GetParam()); // strip at the bottom: "89" gives 0.9, "79" gives 0.8
        game().advance(0.5);
    }
    // Where the middle of `node` is drawn on the window.
    static Vec2 drawnCentre(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }
    // Where a point of the running scene is drawn.
    Vec2 drawn(Vec2 scenePoint) { return game().runningScene()->convertToWorldSpace(scenePoint); }
};

TEST_P(SqueezedTouches, TheDrawnLevelButtonOpensItsPhase) {
    Settings::instance().setInt(kCompletlevelKey, 3);
    levelScreen* level = game().startOn<levelScreen>();
    ASSERT_NE(level, nullptr);
    ASSERT_LT(game().runningScene()->getScaleY(), 0.95f);
    game().advance(1.3); // the buttons fly in
    game().tap(drawnCentre(level->levelButtons[3]));
    game().frames(2);
    EXPECT_TRUE(game().runningSceneHas<Phase4Class>());
}

TEST_P(SqueezedTouches, TheDrawnToolButtonGivesThePhaseOneTool) {
    Phase1Class* phase = game().startOn<Phase1Class>();
    ASSERT_NE(phase, nullptr);
    game().advance(2.0); // the tool bar slides in
    const Vec2 button = drawnCentre(phase->toolHitBoxes[Phase1Class::kSpray]);
    game().touchDown(0, button);
    EXPECT_EQ(phase->selectedTool, Phase1Class::kSpray);
    EXPECT_EQ(phase->activeTool, Phase1Class::kSpray);
    const Vec2 finger = button + Vec2(200, 100);
    game().touchMove(0, finger);
    // The spray rides 100 canvas units above the finger, drawn under the finger as it is drawn.
    const Vec2 spray = phase->toolSprites[Phase1Class::kSpray]->getPosition();
    EXPECT_NEAR(drawn(spray - Vec2(0, 100 * game().windowSize().height / 1024)).y, finger.y, 0.5f);
    game().touchUp(0, finger);
}

TEST_P(SqueezedTouches, TheDrawnChooserItemIsPickedAndTheStickPaintsTheDrawnNail) {
    Settings::instance().setInt(kCompletlevelKey, 1);
    Phase2Class* phase = game().startOn<Phase2Class>();
    ASSERT_NE(phase, nullptr);
    game().advance(1.5);
    CommonPopup* colours = phase->chooser;
    game().tap(drawnCentre(phase->toolButtons[2]));
    game().advance(1.3);
    ASSERT_TRUE(gameState.phase2_NailColor);
    game().tap(drawnCentre(colours->itemButtons[static_cast<int>(ChooserCategory::NailColor)][5]));
    EXPECT_EQ(gameState.nailColor_Select, 5);
    game().advance(2.0); // applied: the stick slides in

    // Drag the drawn stick until the brush's probe is drawn on nail 2.
    Common_Bg_View* paw = phase->pawView;
    const Vec2 grip = drawnCentre(paw->paintStick);
    game().touchDown(0, grip);
    ASSERT_TRUE(paw->stickGrabbed);
    nail_play::moveThrough(game(), grip, {drawn(nail_play::stickPointFor(2))});
    game().touchUp(0, drawn(nail_play::stickPointFor(2)));
    EXPECT_EQ(nail_play::textureName(paw->nails[2]), "NailColor5_1.png");
    EXPECT_EQ(nail_play::textureName(paw->nails[1]), "Common_Bg_Nail_1.png")
        << "only the nail under the brush";
}

INSTANTIATE_TEST_SUITE_P(Squeezes, SqueezedTouches, ::testing::Values("89", "79"),
                         [](const auto& testCase) { return std::string("Host") + testCase.param; });

} // namespace
