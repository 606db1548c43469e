// Common_Bg_View: building the paw view from the nail model, and the chooser's two rebuilds.
// Touch handling and painting live in their own source file.
#include "Common_Bg_View.h"

#include "GameState.h"
#include "Layout.h"
#include "NailModel.h"
#include "SceneOf.h"
#include "demoClass.h"

#include "engine/Action.h"
#include "engine/Director.h"

namespace {

// Depth order among the view's children.
constexpr int kBackgroundZ = 1;
constexpr int kMarksZ = 2;
// The dirt on the nails shares this depth and is added in a later loop than the nails, so it is
// drawn over them.
constexpr int kNailsZ = 3;
constexpr int kDecorationsZ = 990; // nail tattoos, leg tattoo, anklet, rebuilt nails, overlays
constexpr int kPanelZ = 1000;      // settings panel, particle layer, stick probe, replaced stick
constexpr int kPaintStickZ = 1050;

// These points are in authored canvas units. Code outside the anonymous namespace converts them
// with Layout::point before a sprite is placed.
constexpr std::array<eng::Vec2, 3> kThornPoints{{{495, 892}, {568, 652}, {367, 632}}};
constexpr std::array<eng::Vec2, 3> kDirtPoints{{{446, 571}, {404, 752}, {460, 929}}};
constexpr std::array<eng::Vec2, 3> kWoundPoints{{{600, 521}, {440, 438}, {475, 739}}};
// Entry 0 is an empty filler so that the nail number is the index: nail 1 stands at {332, 360},
// nail 4 at {630, 349}. The tattoo points below follow the same rule and lie within 2 units of
// these on each axis.
constexpr std::array<eng::Vec2, 5> kNailPoints{{{}, {332, 360}, {431, 266}, {544, 271}, {630, 349}}};
constexpr std::array<eng::Vec2, 5> kNailTattooPoints{{{}, {331, 359}, {433, 265}, {546, 273}, {628, 349}}};
constexpr eng::Vec2 kLegPoint{484, 672};
constexpr eng::Vec2 kStickProbePoint{525, 492};
constexpr eng::Vec2 kPaintStickRestPoint{630, 617};
constexpr eng::Vec2 kAnkletPoint{482, 794};
constexpr eng::Vec2 kLegTattooPoint{485, 500};
constexpr eng::Vec2 kShapeBurstPoint{500, 300};
constexpr float kShapeBurstDelay = 0.3f;
// Where a replaced paint stick waits, far right of the screen, until the chooser brings it in.
constexpr eng::Vec2 kStickParkedAfterShape{300000, 100};
constexpr eng::Vec2 kStickParkedForPainting{3000000, 100};

// Expects a position already in window pixels and returns a sprite without a parent, which the
// caller adds at the depth it needs. Separate x and y scales let a picture stretch with the
// window, or keep its proportions when both are the same.
eng::Sprite* makeSprite(const std::string& picture, eng::Vec2 position, float scaleX, float scaleY,
                        bool visible) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setScale(scaleX, scaleY);
    sprite->setPosition(position);
    sprite->setVisible(visible);
    return sprite;
}

} // namespace

eng::Scene* Common_Bg_View::scene() {
    return sceneOf<Common_Bg_View>();
}

// These values bypass Layout because the overlay is a child of the nail and inherits its scale;
// converting them would scale twice. Shape 4 gives {27, 64}, and a number outside 1 to 7 gives the
// nail's origin.
eng::Vec2 Common_Bg_View::halfNailOverlayPosition(int shape) {
    switch (shape) {
    case 1:
        return {29, 64};
    case 2:
        return {32, 58};
    case 3:
        return {32, 58};
    case 4:
        return {27, 64};
    case 5:
        return {28, 58};
    case 6:
        return {27, 58};
    case 7:
        return {28, 58};
    default:
        return {0, 0};
    }
}

bool Common_Bg_View::init() {
    if (!eng::Layer::init()) return false;
    demoClass::NYMPromotion_HideMoreButton();

    settingPanel = SettingPanel::create();
    if (settingPanel) addChild(settingPanel, kPanelZ);
    particles = ParticleSetup::create();
    if (particles) addChild(particles, kPanelZ);
    setTouchEnabled(true);

    const Layout layout;
    // The position arrays are filled before the build steps below, which read them to place marks,
    // nails and nail tattoos. Touch handling uses the nail tattoo positions again later.
    for (size_t i = 0; i < 3; ++i) {
        thornPositions[i] = layout.point(kThornPoints[i]);
        dirtPositions[i] = layout.point(kDirtPoints[i]);
        woundPositions[i] = layout.point(kWoundPoints[i]);
    }
    for (int nail = NailModel::kFirstNail; nail <= NailModel::kLastNail; ++nail) {
        nailPositions[nail] = layout.point(kNailPoints[nail]);
        nailTattooPositions[nail] = layout.point(kNailTattooPoints[nail]);
    }

    background = makeSprite("Comm_Bg_bg.png", {layout.W / 2, layout.H / 2}, layout.sx, layout.sy, true);
    addChild(background, kBackgroundZ);
    // Same depth as the background but added after it, so the leg is drawn on top.
    leg = makeSprite("Comm_Bg_leg_1.png", layout.point(kLegPoint), layout.sx, layout.sy, true);
    addChild(leg, kBackgroundZ);

    buildMarks();
    buildNails();

    stickProbe =
        makeSprite("p15_intersect_img.png", layout.point(kStickProbePoint), layout.sx, layout.sy, false);
    addChild(stickProbe, kPanelZ);
    // The first stick starts hidden, and onTouchesBegan ignores a hidden stick, so it can't be
    // grabbed at its rest point before the chooser has supplied another.
    paintStick =
        makeSprite("Phase2_stick.png", layout.point(kPaintStickRestPoint), layout.sx, layout.sy, false);
    addChild(paintStick, kPaintStickZ);

    buildLegDecorations();
    // Comes last because the checks run every frame and should find a fully built view.
    startCompletionChecks();
    return true;
}

void Common_Bg_View::buildMarks() {
    const Layout layout;
    const GameState& g = gameState;
    // A mark that was already treated is still created, only hidden, so the arrays hold a sprite
    // for each index whatever the stored progress says.
    for (size_t i = 0; i < 3; ++i) {
        // The marks keep their proportions: one uniform scale from the window's height.
        thorns[i] =
            makeSprite("Comm_Bg_Injury_1.png", thornPositions[i], layout.sy, layout.sy, !g.injuryRemove);
        addChild(thorns[i], kMarksZ);
    }
    for (size_t i = 0; i < 3; ++i) {
        dirtSpots[i] = makeSprite("Comm_Bg_dirt_" + std::to_string(i + 1) + ".png", dirtPositions[i],
                                  layout.sy, layout.sy, !g.injuryRemove1);
        addChild(dirtSpots[i], kMarksZ);
    }
    for (size_t i = 0; i < 3; ++i) {
        wounds[i] =
            makeSprite("Comm_Bg_Injury_3.png", woundPositions[i], layout.sy, layout.sy, !g.injuryRemove2);
        addChild(wounds[i], kMarksZ);
    }
    // Wounds 2 and 3 face the other way, and the last one is larger, so the three look different.
    wounds[1]->setFlippedX(true);
    wounds[2]->setFlippedX(true);
    // Replaces the uniform sy scale set above instead of multiplying it: the result is 1.5 times
    // S.
    wounds[2]->setScale(1.5f * layout.S);
}

// Overwrites the nail's pointer and both overlay pointers, so an earlier nail must be removed from
// the view before this is called for the same number.
void Common_Bg_View::addNail(int nail, const std::string& picture, int zOrder, bool freshOverlays) {
    const Layout layout;
    const GameState& g = gameState;
    const int shape = g.nailShape_Select;
    nails[nail] = makeSprite(picture, nailPositions[nail], layout.sx, layout.sy, true);
    addChild(nails[nail], zOrder);

    // Overlays get no scale of their own and hang on the nail, so they follow its size and leave
    // the view together with it.
    auto addOverlay = [&](const std::string& overlayPicture, eng::Vec2 at, bool shown) {
        eng::Sprite* overlay = eng::Sprite::create(overlayPicture);
        overlay->setPosition(at);
        overlay->setVisible(shown);
        nails[nail]->addChild(overlay, kDecorationsZ);
        return overlay;
    };
    if (freshOverlays) {
        halfNailOverlays[nail] =
            addOverlay(NailModel::halfNailPicture(1, shape), halfNailOverlayPosition(shape), false);
        nailArtOverlays[nail] = addOverlay(NailModel::nailArtPicture(g.Nail_Art_Selected[nail], shape),
                                           kNailArtOverlayPosition, false);
    } else {
        // Both overlays are created even when neither was kept, since paintNail only swaps their
        // texture and visibility. It lowers one keep flag when it raises the other, so painting
        // leaves at most one of them showing.
        nailArtOverlays[nail] = addOverlay(NailModel::nailArtPicture(g.Nail_Art_Selected[nail], shape),
                                           kNailArtOverlayPosition, g.NailArtMaintain[nail]);
        halfNailOverlays[nail] = addOverlay(NailModel::halfNailPicture(g.Half_Nail_Selected[nail], shape),
                                            halfNailOverlayPosition(shape), g.HalfNailMaintain[nail]);
    }
}

void Common_Bg_View::buildNails() {
    const Layout layout;
    const GameState& g = gameState;
    for (int nail = NailModel::kFirstNail; nail <= NailModel::kLastNail; ++nail) {
        // Colours are rebuilt before patterns, so a nail carrying both shows its pattern.
        addNail(nail, NailModel::keptNailPicture(nail), kNailsZ, false);
    }
    for (int nail = NailModel::kFirstNail; nail <= NailModel::kLastNail; ++nail) {
        nailDirt[nail] =
            makeSprite("Comm_Bg_dirt_2.png", nailPositions[nail], layout.sy, layout.sy, !g.injuryRemove3);
        addChild(nailDirt[nail], kNailsZ);
        // A turn of zero duration to the absolute angle of -60 degrees, which sets this picture
        // apart from the second dirt spot, made from the same file.
        nailDirt[nail]->runAction(eng::RotateTo::create(0, -60));
    }
}

void Common_Bg_View::buildLegDecorations() {
    const Layout layout;
    const GameState& g = gameState;
    // Anklet and tattoos are built even when not kept, with visibility carrying the stored state.
    // Touch code relies on this: it reads the leg tattoo's box while hidden, and paintNail hides
    // nail tattoos without checking for null.
    anklet = makeSprite(NailModel::ankletPicture(g.ankletOnLeg_Select), layout.point(kAnkletPoint), layout.sx,
                        layout.sy, g.AnkletMaintain);
    addChild(anklet, kDecorationsZ);
    legTattoo = makeSprite(NailModel::legTattooPicture(g.tattoOnLeg_Select), layout.point(kLegTattooPoint),
                           layout.sx, layout.sy, g.TattoMaintain);
    addChild(legTattoo, kDecorationsZ);
    for (int nail = NailModel::kFirstNail; nail <= NailModel::kLastNail; ++nail) {
        // One selection and one keep flag serve all four nails here, so a rebuilt view shows the
        // same tattoo on each nail or on none.
        nailTattoos[nail] = makeSprite(NailModel::nailTattooPicture(g.tattoOnNail_Select),
                                       nailTattooPositions[nail], layout.sx, layout.sy, g.NailTattoMaintain);
        addChild(nailTattoos[nail], kDecorationsZ);
    }
}

void Common_Bg_View::nail_ShapeChangeAction() {
    const Layout layout;
    GameState& g = gameState;
    if (!g.isNail_TextureChangeDone) {
        for (int nail = NailModel::kFirstNail; nail <= NailModel::kLastNail; ++nail) {
            // One of the four step flags phaseTwoComplete() requires; it is lowered again once
            // that completion has been handled.
            shapeApplied = true;
            NailModel::keepShapeAndForgetPaint();
            // Asked once per nail; the first request absorbs the others, so one burst shows.
            if (particles) particles->ResetParticle(false, layout.point(kShapeBurstPoint), kShapeBurstDelay);
            // Removing the nail also takes its two overlays away. The addNail call below then
            // renews all three pointers, so later painting reaches the new sprites.
            if (nails[nail]) nails[nail]->removeFromParent();
            // Rebuilt nails share the tattoos' depth and, added later, lie above them.
            addNail(nail, NailModel::shapedNailPicture(g.nailShape_Select), kDecorationsZ, true);
        }
    }
    // Outside the condition: the stick is replaced even when the nails were left as they are.
    replacePaintStick(kStickParkedAfterShape);
}

void Common_Bg_View::nail_TextureAction() {
    gameState.isNail_ShapeChangeDone = true;
    replacePaintStick(kStickParkedForPainting);
}

// Points paintStick and stickProbe at new sprites. A MoveTo started by onTouchesMoved may still be
// running on the old stick; the new one carries no action that could pull it away.
void Common_Bg_View::replacePaintStick(eng::Vec2 parkedAt) {
    // The old stick and probe stay in the view, unused; the chooser has already moved the old
    // stick out of sight.
    const Layout layout;
    // Visible from the start, unlike the stick made in init(), because a hidden stick can't be
    // grabbed. Only its parked position, hundreds of thousands of units to the right or more,
    // keeps it out of view and out of reach.
    paintStick = makeSprite("Phase2_stick.png", layout.point(parkedAt), layout.sx, layout.sy, true);
    addChild(paintStick, kPanelZ);
    // The probe stays hidden for good, as only its bounding box is used. It starts at its home
    // point and follows the stick once a drag moves both.
    stickProbe =
        makeSprite("p15_intersect_img.png", layout.point(kStickProbePoint), layout.sx, layout.sy, false);
    addChild(stickProbe, kPanelZ);
}
