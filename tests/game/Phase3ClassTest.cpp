// Phase 3 played through real touches: nail art painted with the stick, nail tattoos stamped on
// the nails, anklets and leg tattoos shown on the leg, the leg tattoo pinched and turned, and the
// completion of the phase.
#include "Phase3Class.h"

#include "Common_Bg_View.h"
#include "NailPlay.h"
#include "Phase2Class.h"
#include "ScreenTestSupport.h"
#include "SettingPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace nail_play;
using eng::Vec2;
using testing_support::EngineHarness;
using testing_support::GameHarness;

// Fixture for the phase 3 tests. Nothing is open until a test calls start(), so a test can first
// change settings such as the stored progress or the sound flag. Touches go in through h, and the
// results are read from phase, paw and the shared gameState.
class Phase3Test : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ASSET_PACK();
        // What the level screen sets before it opens phase 3.
        gameState.injuryRemove = gameState.injuryRemove1 = gameState.injuryRemove2 = gameState.injuryRemove3 =
            true;
        // A stored level of 2 is the one value from which completing this phase moves the progress
        // on, to 3. The completion cases overwrite it before they call start().
        eng::Settings::instance().setInt(kCompletlevelKey, 2);
    }
    // Opens a new visit each time it is called and points phase and paw at the new objects, so
    // sprite pointers taken before a second call belong to the earlier visit and must be read
    // again. It returns void because ASSERT_NE needs that; a failed assertion leaves only this
    // function, not the calling test.
    void start() {
        phase = h.startOn<Phase3Class>();
        ASSERT_NE(phase, nullptr);
        paw = phase->pawView;
        h.advance(2.0); // the tools have slid in
    }

    // Tags count from 1 and toolButtons from 0, so tag 3 opens toolButtons[2]. The nail_play::
    // prefix is required: without it the name lookup stops at this member and never reaches the
    // free function.
    CommonPopup* openTool(int tag) {
        return nail_play::openTool(h, phase->chooser, phase->toolButtons[tag - 1]);
    }
    // Item numbers count from 1 too, and they reappear in the picture names: item 6 of the nail
    // art gives TextureNail6_1.png.
    void choose(int tag, ChooserCategory category, int item) {
        nail_play::choose(h, phase->chooser, phase->toolButtons[tag - 1], category, item);
    }

    GameHarness h;
    Phase3Class* phase = nullptr;
    Common_Bg_View* paw = nullptr;
};

// The second pass calls start() again in the same harness, so the audio log is cleared before each
// visit; otherwise the voice from the pass with sound would be counted in the silent one. The ys
// are authored heights for tools 1 to 4, from the top down.
TEST_F(Phase3Test, ToolsSlideInAndTheOpeningVoicePlaysOnlyWithSoundOn) {
    for (bool soundOn : {true, false}) {
        gameState.isSoundOn = soundOn;
        h.audio().clear();
        start();
        const char* voice = "hey tibbly wants to go out let's make her more beautiful.mp3";
        EXPECT_EQ(h.audio().effectCount(voice), soundOn ? 1 : 0);
        const float ys[] = {847, 658, 476, 285};
        for (int i = 0; i < Phase3Class::kToolCount; ++i)
            EXPECT_EQ(phase->toolMenus[i]->getPosition(), authored({118, ys[i]})) << "tool " << i + 1;
    }
}

TEST_F(Phase3Test, NailArtIsPaintedWithTheStick) {
    start();
    choose(1, ChooserCategory::NailArtTexture, 6);
    // Drops the sounds made while choosing, so the brush count below covers the stroke alone: four
    // nails, four sounds.
    h.audio().clear();
    paintStroke(h, paw, {1, 2, 3, 4});
    h.advance(0.5);
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_EQ(textureName(paw->nailArtOverlays[nail]), "TextureNail6_1.png") << "nail " << nail;
        EXPECT_TRUE(paw->nailArtOverlays[nail]->isVisible());
        EXPECT_TRUE(gameState.NailArtMaintain[nail]);
        EXPECT_EQ(gameState.Nail_Art_Selected[nail], 6);
    }
    EXPECT_TRUE(paw->nailArtApplied);
    EXPECT_EQ(h.audio().effectCount("paint brush.mp3"), 4);
    EXPECT_GE(praiseCount(h), 1);
    // All four painted: nail-art painting is over and the stick flies off.
    EXPECT_FALSE(gameState.isNail_ArtTextureChangeDone);
    h.advance(1.0);
    EXPECT_GT(paw->paintStick->getPositionX(), window().width);
}

// Choosing a nail tattoo only arms it and sends the stick past the right edge. No nail shows a
// tattoo until it is tapped.
TEST_F(Phase3Test, ANailTattooIsStampedOnTheNailsThePlayerTaps) {
    start();
    choose(2, ChooserCategory::TattoNail, 7);
    EXPECT_TRUE(paw->nailTattooChosen);
    EXPECT_GT(paw->paintStick->getPositionX(), window().width);
    for (int nail = 1; nail <= 4; ++nail)
        EXPECT_FALSE(paw->nailTattoos[nail]->isVisible());

    // The order of the taps matters. Nail 1 comes twice in a row and expects praise for the first
    // tap only, while the opening tap on nail 2 expects none. Nail 4 is left out so that the check
    // after the loop can show that stamping one nail does not reveal another.
    struct Stamp {
        int nail;
        bool praised;
    } stamps[] = {{2, false}, {1, true}, {1, false}, {3, true}};
    for (const Stamp& s : stamps) {
        // Clearing before each tap makes praiseCount the count for this tap, not a running total.
        h.audio().clear();
        h.tap(centreOf(paw->nails[s.nail]));
        h.advance(0.5);
        EXPECT_EQ(textureName(paw->nailTattoos[s.nail]), "TattoNail_7.png") << "nail " << s.nail;
        EXPECT_TRUE(paw->nailTattoos[s.nail]->isVisible());
        EXPECT_EQ(paw->nailTattoos[s.nail]->getPosition(), paw->nailTattooPositions[s.nail]);
        EXPECT_EQ(praiseCount(h), s.praised ? 1 : 0) << "nail " << s.nail;
    }
    EXPECT_FALSE(paw->nailTattoos[4]->isVisible());
}

// One decoration worn on the leg. The two pointers to members name the sprite and the flag to read
// on whichever paw view the test builds, so one test body serves both the anklet and the leg
// tattoo. burstPoint is in authored units and is scaled when compared.
struct LegCase {
    const char* name;
    int tool;
    ChooserCategory category;
    Vec2 burstPoint;
    const char* picture; // with the second item
    eng::Sprite* Common_Bg_View::*sprite;
    bool Common_Bg_View::*chosen;
};

// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages in place of the raw bytes of the struct.
void PrintTo(const LegCase& c, std::ostream* os) {
    *os << c.name;
}

class LegDecorationTest : public Phase3Test, public ::testing::WithParamInterface<LegCase> {};

TEST_P(LegDecorationTest, ShowsOnTheLegOneSecondAfterTheTapWithPraiseThenABurst) {
    const LegCase& c = GetParam();
    start();
    CommonPopup* popup = openTool(c.tool);
    h.audio().clear();
    tapItem(h, popup, c.category, 3);
    // The dot binds tighter than ->*, so this reads c.sprite first and then applies it to paw.
    eng::Sprite* sprite = paw->*c.sprite;
    // Stops one frame short of the full second at 60 frames per second. The single frame that
    // follows must make the decoration appear, which pins the delay to the exact frame.
    h.advance(1.0 - 1.0 / 60);
    EXPECT_FALSE(sprite->isVisible());
    h.frame();
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(paw->*c.chosen);
    EXPECT_EQ(praiseCount(h), 1);
    EXPECT_EQ(h.audio().effectCount("particle 1.mp3"), 0);
    h.advance(0.3);
    EXPECT_EQ(h.audio().effectCount("particle 1.mp3"), 1);
    EXPECT_EQ(phase->particles->burstPoint(), authored(c.burstPoint));

    // The first pick was item 3, so finding the picture of item 2 proves that a second choice
    // replaces what the leg already shows.
    choose(c.tool, c.category, 2);
    EXPECT_EQ(textureName(sprite), c.picture);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(paw->*c.chosen);
}

// The last argument turns each case name into part of the test name. GoogleTest accepts only
// letters, digits and underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Decorations, LegDecorationTest,
                         ::testing::Values(LegCase{"anklet",
                                                   3,
                                                   ChooserCategory::AnkletOnLeg,
                                                   {482, 794},
                                                   "Anklet_OnChar2.png",
                                                   &Common_Bg_View::anklet,
                                                   &Common_Bg_View::ankletChosen},
                                           LegCase{"legTattoo",
                                                   4,
                                                   ChooserCategory::TattoOnLeg,
                                                   {485, 500},
                                                   "Tatto_onChar2.png",
                                                   &Common_Bg_View::legTattoo,
                                                   &Common_Bg_View::legTattooChosen}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Phase3Test, AllFourToolsAreDisabledWhileAChooserIsOpen) {
    start();
    CommonPopup* popup = openTool(3);
    for (eng::MenuItemImage* button : phase->toolButtons)
        EXPECT_FALSE(button->isEnabled());
    h.tap(centreOf(popup->closeItem));
    for (eng::MenuItemImage* button : phase->toolButtons)
        EXPECT_TRUE(button->isEnabled());
}

// Opening the anklet chooser and closing it without a pick keeps the anklet on the leg, now and
// on the next visit (building the chooser ran its number up to the last anklet).
TEST_F(Phase3Test, ClosingTheAnkletChooserWithoutAPickKeepsTheAnklet) {
    start();
    choose(3, ChooserCategory::AnkletOnLeg, 2);
    ASSERT_EQ(textureName(paw->anklet), "Anklet_OnChar2.png");
    CommonPopup* anklets = openTool(3);
    // Item 2 is on the leg, yet the shared number reads 5 while the chooser is open. Closing has
    // to bring back 2, because the next paw view picks its anklet picture by this number.
    EXPECT_EQ(gameState.ankletOnLeg_Select, 5);
    h.tap(centreOf(anklets->closeItem));
    h.advance(0.5);
    EXPECT_EQ(gameState.ankletOnLeg_Select, 2);
    start();
    EXPECT_TRUE(paw->anklet->isVisible());
    EXPECT_EQ(textureName(paw->anklet), "Anklet_OnChar2.png");
}

// ---- Leg tattoo gesture

TEST_F(Phase3Test, TwoFingersPinchAndTurnTheLegTattoo) {
    start();
    choose(4, ChooserCategory::TattoOnLeg, 5);
    eng::Sprite* tattoo = paw->legTattoo;
    // The mean of the horizontal and vertical screen scales; the limits of the pinch are multiples
    // of it, from 0.2 to 2.
    const float S = (sx() + sy()) * 0.5f;
    const Vec2 c = centreOf(tattoo);
    // From here on this local hides the fixture's start(), so the test cannot open another visit
    // below this line.
    const float start = tattoo->getScaleX();

    // The tattoo turns by as much as the line from the first finger to the second turns during
    // the gesture (clockwise on screen is a positive rotation), from wherever it was turned to.
    struct Pinch {
        // Each row gives where the two fingers are set down (a0, b0) and where they end (a1, b1).
        // A scale of 0 is filled in after the table, because it depends on the tattoo's starting
        // scale.
        const char* what;
        Vec2 a0, b0, a1, b1;
        float scale;
        float turnedBy; // degrees
    } pinches[] = {
        {"spread", c - Vec2(20, 0), c + Vec2(20, 0), c - Vec2(30, 10), c + Vec2(30, 10), 0,
         -std::atan2(20.0f, 60.0f) * 180 / std::numbers::pi_v<float>},
        {"too wide", c - Vec2(10, 0), c + Vec2(10, 0), c - Vec2(150, 0), c + Vec2(150, 0), 2 * S, 0},
        {"too narrow", c - Vec2(60, 0), c + Vec2(60, 0), c - Vec2(2, 0), c + Vec2(2, 0), 0.2f * S, 0},
        // Fingers set down one above the other: no jump to the line's own angle, only the quarter
        // turn they make.
        {"upright, turned clockwise", c - Vec2(0, 40), c + Vec2(0, 40), c - Vec2(40, 0), c + Vec2(40, 0), 0,
         90},
        {"held still", c - Vec2(30, 30), c + Vec2(30, 30), c - Vec2(30, 30), c + Vec2(30, 30), 0, 0},
    };
    // The fingers go from 40 apart to sqrt(60² + 20²), about 63.2, so the tattoo grows about 1.58
    // times unless the upper limit of 2 * S cuts in first. The other two rows overshoot on
    // purpose: 20 to 300 apart is 15 times, and 120 to 4 is a thirtieth.
    pinches[0].scale = std::min(2 * S, start * std::sqrt(60.0f * 60 + 20 * 20) / 40);
    // In both rows the fingers end as far apart as they began. The upright one closes from 80 to
    // about 57 halfway through and opens to 80 again, so the scale must follow the set-down
    // distance and return to its start.
    pinches[3].scale = pinches[4].scale = start;
    for (const Pinch& p : pinches) {
        // Only the scale is put back between gestures. The rotation carries over from row to row,
        // which is why each check compares with rotationBefore and not with zero.
        tattoo->setScale(start);
        const float rotationBefore = tattoo->getRotation();
        h.touchesDown({{0, p.a0}, {1, p.b0}});
        EXPECT_FLOAT_EQ(tattoo->getRotation(), rotationBefore) << p.what << ": set down, not yet turned";
        for (int step = 1; step <= 10; ++step) {
            const float t = float(step) / 10;
            h.touchesMove({{0, p.a0 + (p.a1 - p.a0) * t}, {1, p.b0 + (p.b1 - p.b0) * t}});
        }
        h.touchesUp({{0, p.a1}, {1, p.b1}});
        EXPECT_NEAR(tattoo->getScaleX(), p.scale, 1e-3) << p.what;
        EXPECT_FLOAT_EQ(tattoo->getScaleY(), tattoo->getScaleX()) << p.what;
        EXPECT_NEAR(tattoo->getRotation(), rotationBefore + p.turnedBy, 1e-3) << p.what;
        EXPECT_EQ(gameState.Check_MultiTouch, 1) << "back to one finger after release";
        EXPECT_EQ(paw->tattooGrabbed, 0);
    }
}

// The turn follows the line from one finger to the other, the same finger first whatever order
// the fingers come in; and a gesture the system cancels ends as lifted fingers end it, so the next
// one turns by its own fingers' turn, without a jump.
TEST_F(Phase3Test, TheTurnKeepsItsFingersApartAndStartsAfreshAfterACancel) {
    start();
    choose(4, ChooserCategory::TattoOnLeg, 5);
    eng::Sprite* tattoo = paw->legTattoo;
    const Vec2 c = centreOf(tattoo);
    // Sets both fingers down and swings them through 90 degrees clockwise, but does not lift them:
    // the caller decides whether the gesture ends by release or by cancel.
    auto quarterTurn = [&](bool secondFingerListedFirst) {
        // Finger 0 is always at a and finger 1 at b; only their order in the list changes. The
        // flag is captured by reference, so flipping it around touchesMove below takes effect
        // here.
        auto fingers = [&](Vec2 a, Vec2 b) {
            return secondFingerListedFirst ? std::vector<std::pair<int, Vec2>>{{1, b}, {0, a}}
                                           : std::vector<std::pair<int, Vec2>>{{0, a}, {1, b}};
        };
        h.touchesDown(fingers(c - Vec2(0, 40), c + Vec2(0, 40)));
        for (int step = 1; step <= 10; ++step) {
            // Here t is an angle from 0 to a quarter turn. The arm goes from (0, 40) to (40, 0)
            // and keeps its length of 40, so the gesture turns the tattoo without pinching it.
            const float t = float(step) / 10 * std::numbers::pi_v<float> / 2;
            const Vec2 arm(40 * std::sin(t), 40 * std::cos(t));
            // The sets of moves list the fingers the other way round from the set-down.
            secondFingerListedFirst = !secondFingerListedFirst;
            h.touchesMove(fingers(c - arm, c + arm));
            secondFingerListedFirst = !secondFingerListedFirst;
        }
    };

    for (bool listedFirst : {false, true}) {
        const float before = tattoo->getRotation();
        quarterTurn(listedFirst);
        h.touchesUp({{0, c - Vec2(40, 0)}, {1, c + Vec2(40, 0)}});
        EXPECT_NEAR(tattoo->getRotation(), before + 90, 1e-3) << (listedFirst ? "second finger first" : "");
    }

    const float before = tattoo->getRotation();
    // The quarter turn made before the cancel is kept, not undone. The next gesture adds its own
    // 90 degrees to it, which gives the 180 checked at the end.
    quarterTurn(false);
    h.touchCancel(0, c - Vec2(40, 0));
    h.touchCancel(1, c + Vec2(40, 0));
    EXPECT_EQ(paw->tattooGrabbed, 0);
    EXPECT_EQ(gameState.Check_MultiTouch, 1);
    EXPECT_NEAR(tattoo->getRotation(), before + 90, 1e-3);
    quarterTurn(false);
    h.touchesUp({{0, c - Vec2(40, 0)}, {1, c + Vec2(40, 0)}});
    EXPECT_NEAR(tattoo->getRotation(), before + 180, 1e-3) << "a second quarter turn, no jump";
}

TEST_F(Phase3Test, OneFingerOnTheTattooBelowTheCutOffChangesNothing) {
    start();
    choose(4, ChooserCategory::TattoOnLeg, 1);
    // Nail art is chosen after the tattoo so that the stick is out and can be held while the
    // finger works on the tattoo.
    choose(1, ChooserCategory::NailArtTexture, 1);
    eng::Sprite* tattoo = paw->legTattoo;
    // Lifting without moving leaves the stick held.
    h.tap(centreOf(paw->paintStick));
    ASSERT_TRUE(paw->stickGrabbed);
    const Vec2 rest = paw->paintStick->getPosition();

    // The cut-off lies 230 authored units up, scaled to the screen. The moves to 5 pixels below
    // and 5 above it show both sides: below, the tattoo keeps z-order 990 and the stick rests;
    // above, the tattoo rises to 10000 and the stick jumps to the finger.
    const float cutOff = 230 * sy();
    h.touchDown(0, centreOf(tattoo));
    h.touchMove(0, {centreOf(tattoo).x, cutOff - 5});
    EXPECT_EQ(tattoo->getZOrder(), 990);
    EXPECT_EQ(paw->paintStick->getPosition(), rest) << "the held stick does not follow";
    EXPECT_FALSE(paw->settingPanel->panelMenu->isVisible());
    const Vec2 above{centreOf(tattoo).x, cutOff + 5};
    h.touchMove(0, above);
    EXPECT_EQ(tattoo->getZOrder(), 10000);
    EXPECT_EQ(paw->paintStick->getPosition(), above);
    h.touchUp(0, above);
    EXPECT_TRUE(paw->settingPanel->panelMenu->isVisible());
    EXPECT_EQ(paw->tattooGrabbed, 0);
}

// No leg tattoo has been chosen, so the sprite is hidden, yet a tap at its place is still handled.
// The sound is expected once even though isSoundOn is false.
TEST_F(Phase3Test, TheHiddenLegTattooStillAnswersATouch) {
    gameState.isSoundOn = false;
    start();
    ASSERT_FALSE(paw->legTattoo->isVisible());
    h.tap(authored({485, 500}));
    EXPECT_EQ(h.audio().effectCount("Other button.m4a"), 1);
}

// ---- Completion

struct Phase3CompletionCase {
    const char* name;
    int levelBefore, levelAfter;
    bool skipAnklet;
};

void PrintTo(const Phase3CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

class Phase3CompletionTest : public Phase3Test, public ::testing::WithParamInterface<Phase3CompletionCase> {};

TEST_P(Phase3CompletionTest, MovesTheProgressFromTwoToThreeOnly) {
    const Phase3CompletionCase& c = GetParam();
    eng::Settings::instance().setInt(kCompletlevelKey, c.levelBefore);
    start();
    choose(1, ChooserCategory::NailArtTexture, 2);
    // One painted nail is enough for the nail art part, and choosing a nail tattoo counts without
    // stamping it on any nail.
    paintStroke(h, paw, {3});
    choose(2, ChooserCategory::TattoNail, 4);
    if (!c.skipAnklet) choose(3, ChooserCategory::AnkletOnLeg, 5);
    // Read before the last choice, since that choice can complete the phase and start the pulse,
    // which would spoil the resting scale used for comparison.
    const float itemScale = phase->levelItem->getScaleX();
    choose(4, ChooserCategory::TattoOnLeg, 6);
    h.frame();
    EXPECT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), c.levelAfter);
    EXPECT_EQ(paw->nailTattooChosen, c.skipAnklet) << "cleared when the phase completes";
    // The per-frame check found it: the scene's level button pulses.
    EXPECT_EQ(peakScale(h, phase->levelItem, 2.0) > itemScale, !c.skipAnklet);
    EXPECT_EQ(paw->settingPanel->levelButton->isEnabled(), !c.skipAnklet);
}

// Completion and progress are separate. With 1 or 3 stored, the phase still completes, pulses and
// enables the panel's button, but the number stays as it was. Without the anklet nothing
// completes, so 2 stays 2.
INSTANTIATE_TEST_SUITE_P(Progress, Phase3CompletionTest,
                         ::testing::Values(Phase3CompletionCase{"fromTwo", 2, 3, false},
                                           Phase3CompletionCase{"phaseTwoNotDone", 1, 1, false},
                                           Phase3CompletionCase{"alreadyDone", 3, 3, false},
                                           Phase3CompletionCase{"noAnklet", 2, 2, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// After the per-frame check has fired, a new nail-tattoo choice completes the phase again; the
// next touch end on the paw finds it and arms the panel once more, without a pulse.
TEST_F(Phase3Test, ALaterCompletionIsFoundAtTheNextTouchEnd) {
    start();
    choose(1, ChooserCategory::NailArtTexture, 2);
    paintStroke(h, paw, {3});
    choose(2, ChooserCategory::TattoNail, 4);
    choose(3, ChooserCategory::AnkletOnLeg, 5);
    choose(4, ChooserCategory::TattoOnLeg, 6);
    ASSERT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), 3);
    // The per-frame check has removed itself after firing, so it cannot be what finds the second
    // completion below.
    EXPECT_FALSE(paw->isScheduled("continue_check_Nail_texture"));

    choose(2, ChooserCategory::TattoNail, 1);
    EXPECT_TRUE(paw->nailTattooChosen);
    h.advance(1.0);
    EXPECT_TRUE(paw->settingPanel->levelButton->isEnabled());
    h.audio().clear();
    // The tap lands away from the nails so that it stamps nothing; the touch end alone must find
    // the completion. The level button goes off at once and is back on within a second.
    h.tap(clearOfTheNails());
    EXPECT_EQ(h.audio().effectCount("other button.mp3"), 1);
    EXPECT_FALSE(paw->nailTattooChosen);
    EXPECT_FALSE(paw->settingPanel->levelButton->isEnabled());
    h.advance(1.0);
    EXPECT_TRUE(paw->settingPanel->levelButton->isEnabled());
    EXPECT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), 3);
}

TEST_F(Phase3Test, TheDecorationsShowAgainOnTheNextPawView) {
    start();
    choose(1, ChooserCategory::NailArtTexture, 9);
    paintStroke(h, paw, {2});
    choose(2, ChooserCategory::TattoNail, 11);
    // Only nail 4 is stamped in this visit, but the next paw view shows the chosen tattoo on all
    // four nails. The nail art differs: nail 2 is painted here and is the one checked later.
    h.tap(centreOf(paw->nails[4]));
    choose(3, ChooserCategory::AnkletOnLeg, 4);
    choose(4, ChooserCategory::TattoOnLeg, 8);

    start(); // a new visit builds a new paw view from the nail model
    EXPECT_TRUE(paw->anklet->isVisible());
    EXPECT_EQ(textureName(paw->anklet), "Anklet_OnChar4.png");
    EXPECT_TRUE(paw->legTattoo->isVisible());
    EXPECT_EQ(textureName(paw->legTattoo), "Tatto_onChar8.png");
    EXPECT_TRUE(paw->nailArtOverlays[2]->isVisible());
    EXPECT_EQ(textureName(paw->nailArtOverlays[2]), "TextureNail9_1.png");
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_TRUE(paw->nailTattoos[nail]->isVisible()) << "nail " << nail;
        EXPECT_EQ(textureName(paw->nailTattoos[nail]), "TattoNail_11.png");
    }
    // This visit must earn its completion again.
    EXPECT_FALSE(paw->ankletChosen);
    EXPECT_FALSE(paw->nailArtApplied);
}

} // namespace
