// The paw view built from the nail model: which marks and decorations show, where they sit and
// how they are turned, and what a shape change does to the nails, the model and the stick.
#include "Common_Bg_View.h"

#include "GameHarness.h"
#include "GameState.h"
#include "NailModel.h"
#include "ScreenTestSupport.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

// The window has a different shape from the 768 by 1024 canvas, so the scales differ: kSx =
// 1.40625, kSy = 1.875 and their mean kS = 1.640625. A view that used the wrong one of the three
// would fail the checks.
constexpr float kW = 1080, kH = 1920;
constexpr float kSx = kW / 768, kSy = kH / 1024, kS = (kSx + kSy) * 0.5f;

// Turns canvas units into window units, each axis by its own scale: (568, 652) becomes (798.75,
// 1222.5).
Vec2 authored(float x, float y) {
    return {x * kSx, y * kSy};
}

// The picture file a sprite shows.
std::string pictureOf(const eng::Sprite* sprite) {
    // The fallback text makes a missing sprite or texture show up as a readable mismatch instead
    // of a crash.
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : "<no picture>";
}

// Fixture for a paw view built from the global game state. The usual order is to write the state
// first and then call buildView, because the view takes its marks, pictures and positions from the
// state while it is built. Tests with several cases build a new view for each one.
class PawViewTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The launch size must match the constants behind authored(), or every expected position
        // would be off.
        game().launch(kW, kH);
    }
    testing_support::GameHarness& harness() { return game(); }
    // Builds a paw view from the game state as it is now and makes it the running screen.
    Common_Bg_View* buildView() {
        view = game().startOn<Common_Bg_View>();
        harness().frame();
        return view;
    }
    // The view built last. Each buildView call overwrites it, so sprites must be read through it
    // again after a rebuild.
    Common_Bg_View* view = nullptr;
};

TEST_F(PawViewTest, PhaseOneViewShowsEveryMarkWoundsTurnedAndDirtyNails) {
    // Forgets the host calls made during launch, so the count below belongs to this view alone.
    game().host().clear();
    buildView();
    EXPECT_EQ(game().host().count("hideMore"), 1); // the host's promotion button would cover the paw
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(view->thorns[i]->isVisible());
        EXPECT_TRUE(view->dirtSpots[i]->isVisible());
        EXPECT_TRUE(view->wounds[i]->isVisible());
        // Thorns use the vertical scale on both axes, which keeps their proportions although the
        // window is stretched.
        EXPECT_FLOAT_EQ(view->thorns[i]->getScaleX(), kSy);
        EXPECT_FLOAT_EQ(view->thorns[i]->getScaleY(), kSy);
    }
    EXPECT_EQ(view->thorns[1]->getPosition(), authored(568, 652));
    EXPECT_EQ(view->dirtSpots[2]->getPosition(), authored(460, 929));
    EXPECT_EQ(view->woundPositions[0], authored(600, 521));
    EXPECT_FALSE(view->wounds[0]->isFlippedX());
    EXPECT_TRUE(view->wounds[1]->isFlippedX());
    EXPECT_TRUE(view->wounds[2]->isFlippedX());
    EXPECT_FLOAT_EQ(view->wounds[1]->getScale(), kSy);
    // The third wound is the odd one out: it takes the mean scale enlarged by half, 1.5 * 1.640625
    // = 2.4609375, where the second takes kSy.
    EXPECT_FLOAT_EQ(view->wounds[2]->getScale(), 1.5f * kS);

    // Nail arrays are indexed by nail number, 1 to 4, so loops over nails start at 1, unlike the
    // loops over the three thorns, spots and wounds.
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_TRUE(view->nailDirt[nail]->isVisible());
        EXPECT_FLOAT_EQ(view->nailDirt[nail]->getRotation(), -60);
        EXPECT_EQ(view->nailDirt[nail]->getPosition(), view->nailPositions[nail]);
        EXPECT_EQ(view->nails[nail]->getZOrder(), 3);
        EXPECT_FALSE(view->halfNailOverlays[nail]->isVisible());
        EXPECT_FALSE(view->nailArtOverlays[nail]->isVisible());
        EXPECT_FALSE(view->nailTattoos[nail]->isVisible());
    }
    EXPECT_EQ(view->nailPositions[4], authored(630, 349));
    EXPECT_FALSE(view->legTattoo->isVisible());
    EXPECT_FALSE(view->anklet->isVisible());
    // The stick already has its resting place in this view but stays hidden.
    EXPECT_FALSE(view->paintStick->isVisible());
    EXPECT_EQ(view->paintStick->getPosition(), authored(630, 617));
    EXPECT_EQ(view->settingPanel->getZOrder(), 1000);
    EXPECT_EQ(view->particles->getZOrder(), 1000);
}

// Colours are rebuilt before patterns, so a nail that has both shows the pattern; every picture
// carries the current shape.
TEST_F(PawViewTest, NailsShowTheirKeptColourOrPatternInTheCurrentShape) {
    // In these tests, only those that compare picture names ask for the asset pack; the rest look
    // at positions, depths and visibility.
    REQUIRE_ASSET_PACK();
    GameState& g = gameState;
    struct Case {
        const char* name;
        // Also decides whether nail 4 gets its colour and pattern, so only the second case has a
        // nail with both.
        bool shapeKept;
        int shape;
        // Slot 0 is filler, so that the index is the nail number.
        std::array<std::string, 5> pictures; // by nail
    };
    // File names end in the shape number. A nail without paint shows Common_Bg_Nail_1.png until a
    // shape is kept, then phase2_Nail followed by the shape, as nail 2 does in the second case.
    const std::vector<Case> cases{
        {"no shape chosen yet",
         false,
         1,
         {"", "Pattern2_1.png", "Common_Bg_Nail_1.png", "NailColor5_1.png", "Common_Bg_Nail_1.png"}},
        {"shape 3 kept",
         true,
         3,
         {"", "Pattern2_3.png", "phase2_Nail3.png", "NailColor5_3.png", "Pattern4_3.png"}},
    };
    // The state carries over from one case to the next, so each pass writes every flag and
    // selection it depends on again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.NailShapeMaintain = c.shapeKept;
        g.nailShape_Select = c.shape;
        g.NailDesignMaintain[1] = true;
        g.Nail_Design_Selected[1] = 2;
        // The colour flags are separate fields whose number is one behind the nail:
        // NailColorMaintain2 belongs to nail 3 and NailColorMaintain3 to nail 4. The pattern flags
        // and all selections are indexed by the nail itself.
        g.NailColorMaintain2 = true;
        g.Nail_Color_Selected[3] = 5;
        // Nail 4: coloured first, then patterned.
        g.NailColorMaintain3 = true;
        g.Nail_Color_Selected[4] = 9;
        g.NailDesignMaintain[4] = c.shapeKept;
        g.Nail_Design_Selected[4] = 4;
        // In the first case nail 4 must come out plain. Its selections 9 and 4 stay set, which
        // shows that a remembered item without its keep flag is not drawn.
        if (!c.shapeKept) g.NailColorMaintain3 = false;
        buildView();
        for (int nail = 1; nail <= 4; ++nail)
            EXPECT_EQ(pictureOf(view->nails[nail]), c.pictures[size_t(nail)]) << "nail " << nail;
    }
}

// None of the keep flags is set here: the sprites get the picture of the remembered item even when
// nothing says to show them. Overlay names hold the item and then the shape, so item 7 in shape 2
// is HalfNail7_2.png.
TEST_F(PawViewTest, OverlaysAndDecorationsCarryTheirRememberedItems) {
    REQUIRE_ASSET_PACK();
    GameState& g = gameState;
    g.nailShape_Select = 2;
    g.Half_Nail_Selected[1] = 7;
    g.Nail_Art_Selected[2] = 3;
    g.tattoOnNail_Select = 11;
    g.tattoOnLeg_Select = 8;
    g.ankletOnLeg_Select = 4;
    buildView();
    EXPECT_EQ(pictureOf(view->halfNailOverlays[1]), "HalfNail7_2.png");
    EXPECT_EQ(pictureOf(view->nailArtOverlays[2]), "TextureNail3_2.png");
    // A single selection serves the tattoos of all nails; nail 3 stands for them here.
    EXPECT_EQ(pictureOf(view->nailTattoos[3]), "TattoNail_11.png");
    EXPECT_EQ(pictureOf(view->legTattoo), "Tatto_onChar8.png");
    EXPECT_EQ(pictureOf(view->anklet), "Anklet_OnChar4.png");
    EXPECT_EQ(pictureOf(view->background), "Comm_Bg_bg.png");
    EXPECT_EQ(pictureOf(view->thorns[2]), "Comm_Bg_Injury_1.png");
    EXPECT_EQ(pictureOf(view->dirtSpots[2]), "Comm_Bg_dirt_3.png");
    EXPECT_EQ(pictureOf(view->wounds[0]), "Comm_Bg_Injury_3.png");
    EXPECT_EQ(pictureOf(view->nailDirt[4]), "Comm_Bg_dirt_2.png");
    EXPECT_EQ(pictureOf(view->paintStick), "Phase2_stick.png");
}

TEST_F(PawViewTest, CleanPawHidesEachFamilyOfMarksByItsOwnFlag) {
    // True means that family has been removed from the paw and must be hidden.
    struct Case {
        bool thorns, dirt, wounds, nailDirt;
    };
    // The first four cases set one flag each, which proves that a flag hides its own family and
    // leaves the other three showing. The last sets them all.
    for (Case c :
         {Case{true, false, false, false}, Case{false, true, false, false}, Case{false, false, true, false},
          Case{false, false, false, true}, Case{true, true, true, true}}) {
        gameState.injuryRemove = c.thorns;
        gameState.injuryRemove1 = c.dirt;
        gameState.injuryRemove2 = c.wounds;
        gameState.injuryRemove3 = c.nailDirt;
        buildView();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(view->thorns[i]->isVisible(), !c.thorns);
            EXPECT_EQ(view->dirtSpots[i]->isVisible(), !c.dirt);
            EXPECT_EQ(view->wounds[i]->isVisible(), !c.wounds);
        }
        for (int nail = 1; nail <= 4; ++nail)
            EXPECT_EQ(view->nailDirt[nail]->isVisible(), !c.nailDirt);
    }
}

// Half-nail and art overlays are kept nail by nail, while one flag each covers the leg tattoo, the
// anklet and the tattoos on all four nails.
TEST_F(PawViewTest, KeptOverlaysAndLegDecorationsShowWhereTheModelSays) {
    GameState& g = gameState;
    g.nailShape_Select = 4;
    g.NailShapeMaintain = true;
    g.HalfNailMaintain[2] = true;
    g.NailArtMaintain[3] = true;
    g.TattoMaintain = true;
    g.AnkletMaintain = true;
    g.NailTattoMaintain = true;
    buildView();
    for (int nail = 1; nail <= 4; ++nail) {
        // Only the flagged nail shows its overlay, but the hidden ones are put in place too, as
        // the position checks below show for every nail.
        EXPECT_EQ(view->halfNailOverlays[nail]->isVisible(), nail == 2);
        EXPECT_EQ(view->nailArtOverlays[nail]->isVisible(), nail == 3);
        EXPECT_EQ(view->halfNailOverlays[nail]->getParent(), view->nails[nail]);
        // Overlays are children of their nail, so their points are in the nail's own units and do
        // not go through authored(). Tattoos and leg decorations are placed in window units.
        EXPECT_EQ(view->halfNailOverlays[nail]->getPosition(), Vec2(27, 64)); // shape 4
        EXPECT_EQ(view->nailArtOverlays[nail]->getPosition(), Vec2(32, 58));
        EXPECT_TRUE(view->nailTattoos[nail]->isVisible());
    }
    EXPECT_EQ(view->nailTattoos[2]->getPosition(), authored(433, 265));
    EXPECT_TRUE(view->legTattoo->isVisible());
    EXPECT_EQ(view->legTattoo->getPosition(), authored(485, 500));
    EXPECT_TRUE(view->anklet->isVisible());
    EXPECT_EQ(view->anklet->getPosition(), authored(482, 794));
}

TEST_F(PawViewTest, HalfNailOverlaySitsByShapeAndAtTheOriginForAnUnknownShape) {
    // Shapes 1 to 7 have their own points; 0 and 8 test the values just outside both ends of that
    // range.
    const std::vector<std::pair<int, Vec2>> table{{1, {29, 64}}, {2, {32, 58}}, {3, {32, 58}},
                                                  {4, {27, 64}}, {5, {28, 58}}, {6, {27, 58}},
                                                  {7, {28, 58}}, {0, {0, 0}},   {8, {0, 0}}};
    for (auto [shape, point] : table) {
        gameState.nailShape_Select = shape;
        buildView();
        EXPECT_EQ(view->halfNailOverlays[1]->getPosition(), point) << "shape " << shape;
    }
}

// Walks through a complete shape change: the keep flags for paint are cleared, the nails are
// rebuilt in the new shape and the stick is replaced, while the tattoos, the anklet and the
// remembered item numbers survive.
TEST_F(PawViewTest, ShapeChangeForgetsThePaintButKeepsTattoosAndAnklet) {
    REQUIRE_ASSET_PACK();
    GameState& g = gameState;
    // Each nail gets a different kind of paint: a colour on nail 3, a pattern on 1, a half nail on
    // 4 and art on 2. A kind that was not cleared would fail on its own nail.
    g.NailColorMaintain2 = true;
    g.NailDesignMaintain[1] = true;
    g.HalfNailMaintain[4] = true;
    g.NailArtMaintain[2] = true;
    g.Nail_Color_Selected[3] = 5;
    g.NailTattoMaintain = g.TattoMaintain = g.AnkletMaintain = true;
    buildView();
    // Kept for comparison, since the shape change points paintStick at a new sprite.
    eng::Sprite* oldStick = view->paintStick;

    g.nailShape_Select = 6;
    // The change only reaches the nails while this flag is false; the next test covers the other
    // case.
    g.isNail_TextureChangeDone = false;
    view->nail_ShapeChangeAction();
    harness().frame();

    EXPECT_TRUE(view->shapeApplied);
    EXPECT_TRUE(g.NailShapeMaintain);
    for (int nail = 1; nail <= 4; ++nail) {
        EXPECT_FALSE(NailModel::colourKept(nail));
        EXPECT_FALSE(g.NailDesignMaintain[nail]);
        EXPECT_FALSE(g.HalfNailMaintain[nail]);
        EXPECT_FALSE(g.NailArtMaintain[nail]);
        // Must be read from the view after the change, because the array now holds new sprites.
        eng::Sprite* rebuilt = view->nails[nail];
        EXPECT_EQ(rebuilt->getParent(), view);
        EXPECT_EQ(pictureOf(rebuilt), "phase2_Nail6.png");
        EXPECT_EQ(pictureOf(view->halfNailOverlays[nail]), "HalfNail1_6.png");
        // Rebuilt nails sit at 990, far above the 3 they were first built at but still below the
        // setting panel and the particles at 1000.
        EXPECT_EQ(rebuilt->getZOrder(), 990);
        EXPECT_EQ(rebuilt->getPosition(), view->nailPositions[nail]);
        EXPECT_FALSE(view->halfNailOverlays[nail]->isVisible());
        EXPECT_FALSE(view->nailArtOverlays[nail]->isVisible());
        EXPECT_EQ(view->halfNailOverlays[nail]->getPosition(), Vec2(27, 58)); // shape 6
        EXPECT_TRUE(view->nailTattoos[nail]->isVisible());
    }
    EXPECT_EQ(g.Nail_Color_Selected[3], 5); // remembered items stay
    // The old nails are gone: only the nail dirt is left at the depth the nails were built at.
    const auto& children = view->getChildren();
    // The four sprites left at depth 3 are the nail dirt. Old nails that had not been removed
    // would raise the count to 8.
    EXPECT_EQ(
        std::count_if(children.begin(), children.end(), [](eng::Node* n) { return n->getZOrder() == 3; }), 4);
    EXPECT_TRUE(view->legTattoo->isVisible());
    EXPECT_TRUE(view->anklet->isVisible());

    // A fresh stick waits far off to the right; the old one stays, unused.
    EXPECT_NE(view->paintStick, oldStick);
    EXPECT_EQ(oldStick->getParent(), view);
    EXPECT_TRUE(view->paintStick->isVisible());
    // More than 108000 units to the right: the stick counts as visible but is far outside the 1080
    // wide window.
    EXPECT_GT(view->paintStick->getPositionX(), kW * 100);
    EXPECT_FALSE(view->stickProbe->isVisible());
    EXPECT_EQ(view->stickProbe->getPosition(), authored(525, 492));

    // One burst for the four nails, 0.3 s later.
    harness().advance(0.3);
    EXPECT_EQ(harness().audio().effectCount("particle 1.mp3"), 1);
    EXPECT_EQ(view->particles->burstPoint(), authored(500, 300));
}

TEST_F(PawViewTest, ShapeChangeLeavesTheNailsAloneWhileTheTextureStepIsMarkedDone) {
    // Serves as a witness: a shape change that went through would have cleared it.
    gameState.NailColorMaintain = true;
    buildView();
    eng::Sprite* nail = view->nails[1];
    gameState.isNail_TextureChangeDone = true;
    view->nail_ShapeChangeAction();
    // The same pointer means the nail was not rebuilt, which a comparison of pictures could not
    // prove.
    EXPECT_EQ(view->nails[1], nail);
    EXPECT_FALSE(view->shapeApplied);
    EXPECT_TRUE(gameState.NailColorMaintain);
    EXPECT_GT(view->paintStick->getPositionX(), kW * 100); // the stick is replaced all the same
}

// The texture step replaces the probe together with the stick, so pointers to either one taken
// before the call no longer match the view's.
TEST_F(PawViewTest, TextureStepMarksTheShapeStepAndGivesAFreshStickOutOfSight) {
    buildView();
    eng::Sprite* oldStick = view->paintStick;
    eng::Sprite* oldProbe = view->stickProbe;
    view->nail_TextureAction();
    EXPECT_TRUE(gameState.isNail_ShapeChangeDone);
    EXPECT_NE(view->paintStick, oldStick);
    EXPECT_NE(view->stickProbe, oldProbe);
    EXPECT_TRUE(view->paintStick->isVisible());
    // Further out than the shape step is checked for: beyond 1,080,000 units, against 108,000
    // there.
    EXPECT_GT(view->paintStick->getPositionX(), kW * 1000);
    // At 1000 the stick is drawn above nails rebuilt at 990.
    EXPECT_EQ(view->paintStick->getZOrder(), 1000);
}

} // namespace
