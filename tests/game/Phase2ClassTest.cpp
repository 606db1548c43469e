// Phase 2 played through real touches: the tool bar, the nail cutter, the choosers with their
// apply operations, painting the nails with the stick, and the completion of the phase.
#include "Phase2Class.h"

#include "BeganMenu.h"
#include "Common_Bg_View.h"
#include "NailPlay.h"
#include "ParticleSetup.h"
#include "ScreenTestSupport.h"
#include "SettingPanel.h"

#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace nail_play;
using eng::Vec2;
using testing_support::EngineHarness;
using testing_support::GameHarness;

const char* const kCutPraise[] = {"good 1 .mp3", "perfect .mp3", "good choice .mp3"};
const char* const kPaintPraise[] = {"wow .mp3", "good choice .mp3", "great color .mp3"};

int countOf(EngineHarness& h, const char* const (&files)[3]) {
    return h.audio().effectCount(files[0]) + h.audio().effectCount(files[1]) +
           h.audio().effectCount(files[2]);
}

size_t blueBursts(eng::Node* scene) {
    size_t n = 0;
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<eng::ParticleSystem*>(child)) ++n;
    return n;
}

class Phase2Test : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ASSET_PACK();
        // What the level screen sets before it opens phase 2.
        gameState.injuryRemove = gameState.injuryRemove1 = gameState.injuryRemove2 = gameState.injuryRemove3 =
            true;
        eng::Settings::instance().setInt(kCompletlevelKey, 1);
    }
    // Opens phase 2 in a launched game; `settle` waits until the tools have slid in.
    void start(float width = 768, float height = 1024, bool settle = true) {
        h.setWindowSize(width, height);
        phase = h.startOn<Phase2Class>();
        ASSERT_NE(phase, nullptr);
        paw = phase->pawView;
        if (settle) h.advance(1.5);
    }

    CommonPopup* openTool(int tag) {
        return nail_play::openTool(h, phase->chooser, phase->toolButtons[tag - 1]);
    }
    // Picks an item and waits until it is applied (and a paint stick has slid in).
    void choose(int tag, ChooserCategory category, int item) {
        nail_play::choose(h, phase->chooser, phase->toolButtons[tag - 1], category, item);
    }

    // Presses the cutter button and, with the same finger, passes over the given nails (0: away
    // from the nails), then lifts the finger outside every finger zone.
    void cutStroke(const std::vector<int>& nailOrder, Vec2 liftAt = clearOfTheNails()) {
        Vec2 start = centreOf(phase->toolButtons[0]);
        h.touchDown(0, start);
        std::vector<Vec2> path;
        for (int nail : nailOrder)
            path.push_back(nail == 0 ? clearOfTheNails() : cutPointFor(nail));
        path.push_back(liftAt);
        moveThrough(h, start, path);
        h.touchUp(0, liftAt);
    }

    GameHarness h;
    Phase2Class* phase = nullptr;
    Common_Bg_View* paw = nullptr;
};

// ---- Scene and tool bar

TEST_F(Phase2Test, ToolsSlideInAndTheOpeningVoicePlays) {
    start(1080, 1920, false);
    EXPECT_EQ(eng::AudioEngine::instance().currentMusic(), "MAIN SCREEN.mp3");
    const auto calls = h.host().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sendScreen:Pawvella_Phase2Class"), 1);
    h.advance(0.7 - 1.0 / 60);
    const char* voice = "hey tibbet wants beautiful nails can you help her .mp3";
    EXPECT_EQ(h.audio().effectCount(voice), 0);
    h.frame();
    EXPECT_EQ(h.audio().effectCount(voice), 1);
    h.advance(1.5);
    const float ys[] = {925, 747, 576, 399, 220};
    for (int i = 0; i < Phase2Class::kToolCount; ++i) {
        EXPECT_EQ(phase->toolMenus[i]->getPosition(), authored({118, ys[i]})) << "tool " << i + 1;
        EXPECT_EQ(phase->toolButtons[i]->getTag(), i + 1);
    }
    EXPECT_EQ(phase->levelMenu->getPosition(), authored({690, 950}));
}

TEST_F(Phase2Test, WithSoundOffNoMusicOrVoice) {
    gameState.isSoundOn = false;
    start(768, 1024, false);
    h.audio().clear();
    h.advance(1.5);
    EXPECT_TRUE(h.audio().effectFiles().empty());
    EXPECT_NE(eng::AudioEngine::instance().currentMusic(), "MAIN SCREEN.mp3");
}

TEST_F(Phase2Test, ChooserToolsAreDisabledWhileAChooserIsOpenButTheCutterIsNot) {
    start();
    CommonPopup* popup = openTool(3);
    EXPECT_FALSE(gameState.phase2_NailShapeDefault);
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(phase->toolButtons[i]->isEnabled()) << "tool " << i + 1;
    EXPECT_TRUE(phase->toolButtons[0]->isEnabled());
    h.tap(centreOf(popup->closeItem));
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(phase->toolButtons[i]->isEnabled()) << "tool " << i + 1;
    h.advance(0.3); // until it has shrunk, the backdrop takes every touch

    popup = openTool(2);
    EXPECT_TRUE(gameState.phase2_NailShapeDefault);
    h.tap(centreOf(popup->closeItem));
    EXPECT_EQ(gameState.nailShape_Select, 1) << "closed without a pick, the shape is left as it was";
}

// Two category buttons pressed within two frames open one chooser, the first pressed, and the
// item tapped in it is the one applied.
TEST_F(Phase2Test, TwoChooserButtonsPressedTogetherOpenOnlyTheFirst) {
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "same frame" : "next frame");
        start();
        CommonPopup* colourChooser = phase->chooser;
        const Vec2 colourButton = centreOf(phase->toolButtons[2]),
                   patternButton = centreOf(phase->toolButtons[3]);
        if (sameFrame) {
            h.touchesDown({{0, colourButton}, {1, patternButton}});
        } else {
            h.touchDown(0, colourButton);
            h.touchDown(1, patternButton);
        }
        h.touchesUp({{0, colourButton}, {1, patternButton}});
        EXPECT_TRUE(gameState.phase2_NailColor);
        EXPECT_FALSE(gameState.phase2_NailTexture);
        EXPECT_EQ(phase->chooser->getParent(), phase);
        h.advance(1.3);
        tapItem(h, colourChooser, ChooserCategory::NailColor, 5);
        h.advance(2.0);
        EXPECT_TRUE(gameState.isNail_ColorChangeDone);
        EXPECT_FALSE(gameState.isNail_TextureSelect);
        paintStroke(h, paw, {2});
        EXPECT_EQ(textureName(paw->nails[2]), "NailColor5_1.png");
    }
}

// A chooser closed without a pick leaves every selection as it was: after shape 5, closing an
// unused pattern chooser keeps shape 5, so colours are painted in shape 5.
TEST_F(Phase2Test, ClosingAnUnusedChooserKeepsTheShapeForLaterPaints) {
    start();
    choose(2, ChooserCategory::NailShape, 5);
    CommonPopup* patterns = openTool(4);
    h.tap(centreOf(patterns->closeItem));
    h.advance(0.5);
    EXPECT_EQ(gameState.nailShape_Select, 5);
    EXPECT_EQ(gameState.nailTexture_Select, 1) << "the pattern number building left is put back";
    choose(3, ChooserCategory::NailColor, 2);
    paintStroke(h, paw, {1});
    EXPECT_EQ(textureName(paw->nails[1]), "NailColor2_5.png");
}

// However the shape chooser leaves without a pick, the nails keep the shape they had: building
// ran the shape number up to the last shape, and the next visit would show that one.
TEST_F(Phase2Test, AShapeChooserLeftWithoutAPickKeepsTheShapeOnEveryWayOut) {
    struct WayOut {
        const char* name;
        double openFor; // seconds after the press
        std::function<void(GameHarness&, Phase2Class*, CommonPopup*)> leave;
    };
    const WayOut ways[] = {
        {"close button", 1.3,
         [](GameHarness& g, Phase2Class*, CommonPopup* c) { g.tap(centreOf(c->closeItem)); }},
        {"back key while open", 1.3, [](GameHarness& g, Phase2Class*, CommonPopup*) { g.pressBack(); }},
        {"level button while growing", 0.5,
         [](GameHarness& g, Phase2Class* p, CommonPopup*) { g.tap(centreOf(p->levelItem)); }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        start();
        choose(2, ChooserCategory::NailShape, 5);
        CommonPopup* shapes = phase->chooser;
        h.tap(centreOf(phase->toolButtons[1]));
        h.advance(way.openFor);
        EXPECT_EQ(gameState.nailShape_Select, 7) << "building runs the number up";
        way.leave(h, phase, shapes);
        h.advance(0.5);
        EXPECT_EQ(gameState.nailShape_Select, 5);
        start();
        EXPECT_EQ(textureName(paw->nails[1]), "phase2_Nail5.png") << "the next visit";
    }
}

// A shape tapped and the chooser closed at once: the pick is applied then, so a shape chooser
// opened straight after cannot have its own building number applied behind it, and a nail painted
// later keeps the shape all the nails show.
TEST_F(Phase2Test, ClosingRightAfterAPickAppliesItBeforeTheNextChooserOpens) {
    start();
    CommonPopup* shapes = openTool(2);
    tapItem(h, shapes, ChooserCategory::NailShape, 5);
    h.tap(centreOf(shapes->closeItem));
    EXPECT_EQ(textureName(paw->nails[1]), "phase2_Nail5.png") << "applied on closing";
    h.advance(0.35);
    CommonPopup* again = openTool(2);
    h.tap(centreOf(again->closeItem));
    h.advance(0.5);
    for (int nail = 1; nail <= 4; ++nail)
        EXPECT_EQ(textureName(paw->nails[nail]), "phase2_Nail5.png") << "nail " << nail;
    choose(3, ChooserCategory::NailColor, 1);
    paintStroke(h, paw, {2});
    EXPECT_EQ(textureName(paw->nails[2]), "NailColor1_5.png");
    EXPECT_EQ(textureName(paw->nails[1]), "phase2_Nail5.png");

    // The closed chooser put its number back once: leaving does not undo a later pick, and the
    // next visit paints in the shape its nails show.
    choose(2, ChooserCategory::NailShape, 2);
    start();
    EXPECT_EQ(textureName(paw->nails[1]), "phase2_Nail2.png");
    choose(3, ChooserCategory::NailColor, 1);
    paintStroke(h, paw, {2});
    EXPECT_EQ(textureName(paw->nails[2]), "NailColor1_2.png");
}

// ---- Nail cutter

struct CutCase {
    int nail;
    bool soundOn;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << "nail " << c.nail << (c.soundOn ? ", sound on" : ", sound off");
}

class CutterTest : public Phase2Test, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutterTest, ClipsTheNailOnceWithItsRewards) {
    const CutCase c = GetParam();
    gameState.isSoundOn = c.soundOn;
    start();
    h.audio().clear();
    // Over the nail, away, and over it again in the same stroke.
    cutStroke({c.nail, 0, c.nail});
    EXPECT_TRUE(phase->nailCutDone);
    EXPECT_TRUE(phase->nailCut[c.nail - 1]);
    for (int other = 1; other <= 4; ++other) {
        if (other != c.nail) {
            EXPECT_FALSE(phase->nailCut[other - 1]) << "nail " << other;
        }
    }
    eng::Sprite* clipping = phase->nailClippings[c.nail - 1];
    EXPECT_TRUE(clipping->isVisible());
    h.advance(2.0);
    EXPECT_EQ(clipping->getPosition(), authored({663, -7000}));

    EXPECT_EQ(h.audio().effectCount("Nail cutter.mp3"), c.soundOn ? 1 : 0);
    EXPECT_EQ(h.audio().effectCount("particle 1.mp3"), c.soundOn ? 1 : 0);
    const bool praised = c.soundOn && (c.nail == 1 || c.nail == 3);
    EXPECT_EQ(countOf(h, kCutPraise), praised ? 1 : 0);
    // Cutter mode ended with the stroke: the cutter is away and its icon back on the button.
    EXPECT_FALSE(phase->cutterActive);
    EXPECT_EQ(phase->toolIcons[0]->getPosition(), authored({5, -5}));
}

INSTANTIATE_TEST_SUITE_P(Nails, CutterTest,
                         ::testing::Values(CutCase{1, true}, CutCase{2, true}, CutCase{3, true},
                                           CutCase{4, true}, CutCase{1, false}, CutCase{3, false}),
                         [](const auto& param) {
                             return "nail" + std::to_string(param.param.nail) +
                                    (param.param.soundOn ? "SoundOn" : "SoundOff");
                         });

TEST_F(Phase2Test, CuttingAllFourInOneStrokeCelebratesUntilTheFingerLifts) {
    start();
    eng::Node* scene = phase;
    Vec2 start = centreOf(phase->toolButtons[0]);
    h.touchDown(0, start);
    moveThrough(h, start, {cutPointFor(1), cutPointFor(2), cutPointFor(3), cutPointFor(4)});
    EXPECT_EQ(blueBursts(scene), 1u);
    EXPECT_EQ(phase->cutter->getPosition(), authored({300000, 300000}));
    // Moving on in the same stroke brings the cutter back under the finger and celebrates again.
    h.touchMove(0, clearOfTheNails());
    EXPECT_EQ(blueBursts(scene), 2u);
    h.touchMove(0, clearOfTheNails() + Vec2(10, 0));
    EXPECT_EQ(blueBursts(scene), 3u);
    EXPECT_EQ(phase->cutter->getPosition(), authored({300000, 300000}));
    h.touchUp(0, clearOfTheNails());
    EXPECT_FALSE(phase->cutterActive);

    cutStroke({1, 2, 3, 4});
    EXPECT_EQ(blueBursts(scene), 3u) << "nail 1 can never be counted again";
}

TEST_F(Phase2Test, LiftingTheFingerBetweenNailsLosesTheCelebration) {
    start();
    cutStroke({1});
    EXPECT_FALSE(phase->cutterActive);
    cutStroke({2, 3, 4});
    for (bool cut : phase->nailCut)
        EXPECT_TRUE(cut);
    EXPECT_EQ(blueBursts(phase), 0u);
}

TEST_F(Phase2Test, LiftingInsideAFingerZoneKeepsCutterMode) {
    start();
    // A quick flick: the only move lands on nail 2, inside its finger zone.
    Vec2 start = centreOf(phase->toolButtons[0]);
    h.touchDown(0, start);
    h.touchMove(0, cutPointFor(2));
    h.touchUp(0, cutPointFor(2));
    EXPECT_TRUE(phase->nailCut[1]);
    EXPECT_TRUE(phase->cutterActive);
    // The next finger carries on the stroke without pressing the button again.
    h.touchDown(0, cutPointFor(2));
    moveThrough(h, cutPointFor(2), {cutPointFor(1), clearOfTheNails()});
    h.touchUp(0, clearOfTheNails());
    EXPECT_TRUE(phase->nailCut[0]);
    EXPECT_FALSE(phase->cutterActive);
}

// ---- Choosing and painting

TEST_F(Phase2Test, AShapeReshapesTheNailsAndSendsTheStickAway) {
    start();
    choose(2, ChooserCategory::NailShape, 5);
    for (int nail = 1; nail <= 4; ++nail)
        EXPECT_EQ(textureName(paw->nails[nail]), "phase2_Nail5.png");
    EXPECT_TRUE(gameState.NailShapeMaintain);
    EXPECT_GT(paw->paintStick->getPositionX(), window().width);
    EXPECT_TRUE(paw->shapeApplied);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(phase->toolButtons[i]->isEnabled());
}

TEST_F(Phase2Test, PaintingEachModeGivesPicturesSoundsAndBurstsOncePerNailAndPick) {
    start();
    choose(2, ChooserCategory::NailShape, 4);
    struct Mode {
        int tool;
        ChooserCategory category;
        int item;
        std::function<std::string(int nail)> picture;
        bool Common_Bg_View::*applied;
    } modes[] = {
        {3, ChooserCategory::NailColor, 6, [&](int n) { return textureName(paw->nails[n]); },
         &Common_Bg_View::colourApplied},
        {4, ChooserCategory::NailTexture, 2, [&](int n) { return textureName(paw->nails[n]); },
         &Common_Bg_View::patternApplied},
        {5, ChooserCategory::HalfNailTexture, 9, [&](int n) { return textureName(paw->halfNailOverlays[n]); },
         &Common_Bg_View::halfNailApplied},
    };
    const char* expected[] = {"NailColor6_4.png", "Pattern2_4.png", "HalfNail9_4.png"};
    for (size_t m = 0; m < 3; ++m) {
        const Mode& mode = modes[m];
        choose(mode.tool, mode.category, mode.item);
        EXPECT_EQ(paw->paintStick->getPosition(), authored({630, 617}));
        EXPECT_TRUE(paw->paintStick->isVisible());
        h.audio().clear();
        paintStroke(h, paw, {2, 3, 4, 1});
        h.advance(0.5);
        for (int nail = 1; nail <= 4; ++nail)
            EXPECT_EQ(mode.picture(nail), expected[m]) << "nail " << nail;
        EXPECT_TRUE(paw->*mode.applied);
        EXPECT_EQ(h.audio().effectCount("paint brush.mp3"), 4) << expected[m];
        EXPECT_GE(h.audio().effectCount("particle 1.mp3"), 1);
        // Nails 3 and 1 are painted less than 0.3 s apart: the second voice request is absorbed.
        EXPECT_EQ(countOf(h, kPaintPraise), 1) << expected[m];
        // The stick flew off once every nail had its first paint.
        h.advance(1.0);
        EXPECT_GT(paw->paintStick->getPositionX(), window().width) << expected[m];

        // Painting again with the same pick is silent.
        h.audio().clear();
        paw->paintStick->stopAllActions();
        paw->paintStick->setPosition(authored({630, 617}));
        paintStroke(h, paw, {1, 2});
        h.advance(0.5);
        EXPECT_EQ(h.audio().effectCount("paint brush.mp3"), 0);
        EXPECT_EQ(h.audio().effectCount("particle 1.mp3"), 0);
    }
    // Colour then pattern: the pattern replaces the colour, then the half-nail texture lies over it.
    EXPECT_TRUE(gameState.NailColorMaintain2);
    EXPECT_TRUE(gameState.NailDesignMaintain[3]);
    EXPECT_EQ(gameState.Half_Nail_Selected[2], 9);
    EXPECT_TRUE(paw->halfNailOverlays[2]->isVisible());
}

struct StickOrderCase {
    const char* name;
    std::vector<std::vector<int>> strokes;
    bool fliesAway;
};

void PrintTo(const StickOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class StickOrderTest : public Phase2Test, public ::testing::WithParamInterface<StickOrderCase> {};

TEST_P(StickOrderTest, TheStickFliesAwayOnlyWhenNailOneIsPaintedLast) {
    start();
    choose(3, ChooserCategory::NailColor, 4);
    for (const auto& stroke : GetParam().strokes) {
        paintStroke(h, paw, stroke);
        h.advance(0.2);
    }
    h.advance(1.0);
    if (GetParam().fliesAway)
        EXPECT_GT(paw->paintStick->getPositionX(), window().width);
    else
        EXPECT_EQ(paw->paintStick->getPosition(), authored({630, 617}));
    for (int nail = 1; nail <= 4; ++nail)
        EXPECT_EQ(textureName(paw->nails[nail]), "NailColor4_1.png");
}

INSTANTIATE_TEST_SUITE_P(Orders, StickOrderTest,
                         ::testing::Values(StickOrderCase{"allInOneStroke", {{1, 2, 3, 4}}, true},
                                           StickOrderCase{"nailOneInASecondStroke", {{2, 3, 4}, {1}}, true},
                                           StickOrderCase{"nailOneFirst", {{1}, {2, 3, 4}}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Phase2Test, LiftingWithoutMovingKeepsTheStickHeld) {
    start();
    choose(3, ChooserCategory::NailColor, 2);
    Vec2 stick = centreOf(paw->paintStick);
    h.tap(stick);
    EXPECT_TRUE(paw->stickGrabbed);
    EXPECT_EQ(paw->paintStick->getPosition(), authored({630, 617}));
    // The next finger moves it without picking it up again.
    h.touchDown(0, clearOfTheNails());
    moveThrough(h, clearOfTheNails(), {stickPointFor(3)});
    h.touchUp(0, stickPointFor(3));
    EXPECT_EQ(textureName(paw->nails[3]), "NailColor2_1.png");
    EXPECT_FALSE(paw->stickGrabbed);
}

// ---- Completion

struct CompletionCase {
    const char* name;
    bool shape, colour, pattern, halfNail, cut;
    int levelBefore, levelAfter;
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

class CompletionTest : public Phase2Test, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, PhaseTwoCompletesOnlyWithAllFiveFacts) {
    const CompletionCase& c = GetParam();
    eng::Settings::instance().setInt(kCompletlevelKey, c.levelBefore);
    start();
    if (c.cut) cutStroke({2});
    if (c.shape) choose(2, ChooserCategory::NailShape, 2);
    auto paint = [&](int tool, ChooserCategory category) {
        choose(tool, category, 3);
        paintStroke(h, paw, {2});
        h.advance(0.5);
    };
    if (c.colour) paint(3, ChooserCategory::NailColor);
    if (c.pattern) paint(4, ChooserCategory::NailTexture);
    if (c.halfNail) paint(5, ChooserCategory::HalfNailTexture);
    h.advance(0.5);

    const bool complete = c.shape && c.colour && c.pattern && c.halfNail && c.cut;
    EXPECT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), c.levelAfter);
    EXPECT_EQ(paw->shapeApplied, !complete && c.shape);
    // The panel's button is armed one second after completion.
    h.advance(1.1);
    eng::MenuItemImage* panelButton = paw->settingPanel->levelButton;
    EXPECT_EQ(panelButton->isEnabled(), complete);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, CompletionTest,
    ::testing::Values(CompletionCase{"all", true, true, true, true, true, 1, 2},
                      CompletionCase{"noShape", false, true, true, true, true, 1, 1},
                      CompletionCase{"noColour", true, false, true, true, true, 1, 1},
                      CompletionCase{"noPattern", true, true, false, true, true, 1, 1},
                      CompletionCase{"noHalfNail", true, true, true, false, true, 1, 1},
                      CompletionCase{"noCut", true, true, true, true, false, 1, 1},
                      CompletionCase{"phaseOneNotDone", true, true, true, true, true, 0, 0},
                      CompletionCase{"alreadyFurther", true, true, true, true, true, 3, 3}),
    [](const auto& param) { return std::string(param.param.name); });

// The per-frame check finds the completion as soon as the last fact holds (the paint stroke is
// still going on) and pulses the scene's level button. Once it has fired, later completions of
// this visit are found at touch ends, which pulse the panel's button instead.
TEST_F(Phase2Test, CompletionIsFoundEveryFrameThenAtTouchEnds) {
    start();
    cutStroke({4});
    choose(2, ChooserCategory::NailShape, 1);
    for (auto [tool, category] :
         {std::pair{3, ChooserCategory::NailColor}, {4, ChooserCategory::NailTexture}}) {
        choose(tool, category, 1);
        paintStroke(h, paw, {3});
    }
    choose(5, ChooserCategory::HalfNailTexture, 1);
    const float S = (sx() + sy()) * 0.5f;
    Vec2 start = centreOf(paw->paintStick);
    h.touchDown(0, start);
    moveThrough(h, start, {stickPointFor(3)});
    h.frame();
    EXPECT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), 2) << "found before the finger lifts";
    EXPECT_FALSE(paw->shapeApplied);
    h.touchUp(0, stickPointFor(3));
    EXPECT_NEAR(peakScale(h, phase->levelItem, 1.5), 1.05f * S, 1e-3);
    EXPECT_FLOAT_EQ(paw->settingPanel->levelButton->getScaleX(), S);
    EXPECT_TRUE(paw->settingPanel->levelButton->isEnabled());

    // A new shape makes the facts hold again; the next touch end on the paw finds it.
    choose(2, ChooserCategory::NailShape, 6);
    EXPECT_TRUE(paw->shapeApplied);
    h.audio().clear();
    h.tap(clearOfTheNails());
    EXPECT_EQ(h.audio().effectCount("other button.mp3"), 1);
    EXPECT_FALSE(paw->settingPanel->levelButton->isEnabled()) << "armed again, one second from now";
    EXPECT_NEAR(peakScale(h, paw->settingPanel->levelButton, 1.5), 1.05f * S, 1e-3);
    EXPECT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), 2);
}

} // namespace
