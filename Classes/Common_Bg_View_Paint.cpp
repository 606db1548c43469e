// Common_Bg_View, the interactive side: painting the nails with the stick, stamping nail tattoos,
// pinching and turning the leg tattoo, the praise voices, and the completion checks of phases 2
// and 3 that raise the stored progress and arm the settings panel.
#include "Common_Bg_View.h"

#include "GameState.h"
#include "Layout.h"
#include "NailModel.h"
#include "Phase2Class.h"
#include "Phase3Class.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using eng::Rect;
using eng::Vec2;

namespace {

// A 10 × 10 window-pixel box with its lower-left corner at an authored point.
Rect smallBoxAt(Vec2 corner) {
    const Layout layout;
    Vec2 p = layout.point(corner);
    return {p.x, p.y, 10, 10};
}

constexpr Vec2 kStickTargets[5] = {{}, {333, 358}, {429, 265}, {543, 272}, {632, 346}};
constexpr Vec2 kPaintBursts[5] = {{}, {332, 360}, {431, 266}, {544, 271}, {630, 346}};
// While the probe rests on this box, below the paw, a stroke does not count as a drag.
constexpr Vec2 kStickParkingBox{632, 33};
constexpr Vec2 kStickRestPoint{630, 617};
constexpr Vec2 kStickProbeHome{525, 492};
constexpr Vec2 kStickGone{30000, 617};
// A single finger on the grabbed leg tattoo below this height is ignored.
constexpr float kTattooFloorY = 230;
constexpr int kTattooFrontZ = 10000;
constexpr int kNailTattooZ = 990;
constexpr float kVoiceDelay = 0.3f;
constexpr float kBurstDelay = 0.3f;

// The stick's four painting modes, in the order a stroke applies them.
enum class Paint { Colour, Pattern, HalfNail, NailArt };

struct PaintMode {
    Paint paint;
    bool GameState::*active;
    bool& (*firstPaintDone)(int nail);
    Common_Bg_View::PerNail<bool> Common_Bg_View::*doneNails;
    bool Common_Bg_View::*applied;
    bool praisedWithPhase3Voice;
};

const PaintMode kPaintModes[] = {
    {Paint::Colour, &GameState::isNail_ColorChangeDone, NailModel::firstColourPaintDone,
     &Common_Bg_View::colourDoneNails, &Common_Bg_View::colourApplied, false},
    {Paint::Pattern, &GameState::isNail_TextureSelect, NailModel::firstPatternPaintDone,
     &Common_Bg_View::patternDoneNails, &Common_Bg_View::patternApplied, false},
    {Paint::HalfNail, &GameState::isHalfNail_TextureSelect, NailModel::firstHalfNailPaintDone,
     &Common_Bg_View::halfDoneNails, &Common_Bg_View::halfNailApplied, false},
    {Paint::NailArt, &GameState::isNail_ArtTextureChangeDone, NailModel::firstNailArtPaintDone,
     &Common_Bg_View::artDoneNails, &Common_Bg_View::nailArtApplied, true},
};

bool allFourNails(const Common_Bg_View::PerNail<bool>& done) {
    return done[1] && done[2] && done[3] && done[4];
}

// Voice k of three, heard with probabilities 4/10, 3/10 and 3/10.
void playPraise(const char* const (&voices)[3]) {
    const int r = int(gameRandom() % 10);
    eng::AudioEngine::instance().playEffect(voices[int(r * 0.3)]);
}

// "Completlevel" only ever moves up by one, from the exact previous phase.
void raiseCompletedPhases(int from) {
    eng::Settings& settings = eng::Settings::instance();
    if (settings.getInt(kCompletlevelKey) != from) return;
    settings.setInt(kCompletlevelKey, from + 1);
    settings.flush();
}

// A level button that pulses for ever around the scale it has now.
void pulseForever(eng::Node* button) {
    const Layout layout;
    const float s = button->getScaleX();
    const float bigger = s + 0.05f * layout.S;
    button->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(1.0, bigger), eng::ScaleTo::create(1.0, s)})));
}

} // namespace

void Common_Bg_View::startCompletionChecks() {
    schedule([this](float) { continue_check_Phase_one(); }, "continue_check_Phase_one");
    schedule([this](float) { continue_check_Nail_texture(); }, "continue_check_Nail_texture");
}

// ---- Touch began

void Common_Bg_View::onTouchesBegan(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();

    // The leg tattoo is tested also while it is hidden.
    if (legTattoo->getBoundingBox().containsPoint(touchPoint)) {
        eng::AudioEngine::instance().playEffect("Other button.m4a");
        tattooGrabbed = 1;
    }
    if (tattooGrabbed != 0 && touches.size() == 2) {
        gameState.Check_MultiTouch = 2;
        turnLegTattoo(touches);
    }

    const GameState& g = gameState;
    const bool painting = g.isNail_TextureSelect || g.isHalfNail_TextureSelect ||
                          g.isNail_ArtTextureChangeDone || g.isNail_ColorChangeDone;
    // Only the stick the chooser brought in paints: a painting mode left over from an earlier
    // visit must not let a bare touch where the hidden stick rests paint a nail.
    if (painting && paintStick->isVisible() && paintStick->getBoundingBox().containsPoint(touchPoint)) {
        if (g.isSoundOn) eng::AudioEngine::instance().playEffect("tap botton.mp3");
        stickGrabbed = true;
    }

    if (g.isTattoNailChange) {
        for (int nail = 1; nail <= 4; ++nail) {
            if (nails[nail]->getBoundingBox().containsPoint(touchPoint)) {
                stampNailTattoo(nail);
                break;
            }
        }
    }
}

void Common_Bg_View::stampNailTattoo(int nail) {
    const Layout layout;
    removeChild(nailTattoos[nail]);
    eng::Sprite* tattoo = eng::Sprite::create(NailModel::nailTattooPicture(gameState.tattoOnNail_Select));
    tattoo->setScale(layout.sx, layout.sy);
    addChild(tattoo, kNailTattooZ);
    nailTattoos[nail] = tattoo;
    for (int n = 1; n <= 4; ++n)
        nailTattoos[n]->setPosition(nailTattooPositions[n]);

    bool& stamped = NailModel::firstTattooStampDone(nail);
    if (stamped) return;
    if (nail == 1 || nail == 3)
        scheduleOnce([this](float) { phase3_AppreciationSound(); }, "phase3_AppreciationSound", kVoiceDelay);
    particles->ResetParticle(false, nailTattooPositions[nail], kBurstDelay);
    stamped = true;
}

// ---- Touch moved

void Common_Bg_View::onTouchesMoved(const eng::TouchSet& touches) {
    const Layout layout;
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    const float floorY = kTattooFloorY * layout.sy;

    if (tattooGrabbed != 0) {
        settingPanel->SettingHide();
        if (touches.size() > 2) return;
        if (touches.size() == 2) {
            gameState.Check_MultiTouch = 2;
            pinchLegTattoo(touches);
            turnLegTattoo(touches);
            if (touchPoint.y < floorY) return;
        }
        if (gameState.Check_MultiTouch == 1) {
            if (touchPoint.y < floorY) return;
            reorderChild(legTattoo, kTattooFrontZ);
        }
    }
    if (!stickGrabbed) return;

    settingPanel->SettingHide();
    paintStick->setPosition(touchPoint);
    stickProbe->setPosition(touchPoint.x - 110 * layout.sx, touchPoint.y - 135 * layout.sy);

    const Rect probe = stickProbe->getBoundingBox();
    int touchedNail = 0;
    for (int nail = 1; nail <= 4 && touchedNail == 0; ++nail)
        if (probe.intersectsRect(smallBoxAt(kStickTargets[nail]))) touchedNail = nail;
    if (touchedNail != 0) {
        paintNail(touchedNail);
        stickDragged = true;
    } else if (!probe.intersectsRect(smallBoxAt(kStickParkingBox))) {
        stickDragged = true;
    }

    // Every nail got its first paint of a mode: the stick flies off to the right. The move is
    // started again on each event while this holds; a running move keeps the stick, so it ends
    // out of sight even if the finger is lifted.
    auto sendStickAway = [this, &layout] {
        paintStick->runAction(eng::MoveTo::create(1.0, layout.point(kStickGone)));
    };
    if (allFourNails(colourDoneNails)) sendStickAway();
    if (allFourNails(patternDoneNails)) sendStickAway();
    if (allFourNails(halfDoneNails)) sendStickAway();
    if (allFourNails(artDoneNails)) {
        gameState.isNail_ArtTextureChangeDone = false;
        gameState.isTattoNailChange = false;
        sendStickAway();
        artDoneNails = {};
        stickDragged = true;
    }
}

void Common_Bg_View::pinchLegTattoo(const eng::TouchSet& touches) {
    const Layout layout;
    const float now = touches[0]->getLocation().distance(touches[1]->getLocation());
    const float before = touches[0]->getPreviousLocation().distance(touches[1]->getPreviousLocation());
    const float factor = now > 0.2f && before > 0.2f ? now / before : 0.0f;
    const float S = layout.S;
    legTattoo->setScale(std::clamp(legTattoo->getScaleX() * factor, 0.2f * S, 2.0f * S));
}

// The tattoo turns with the fingers: by how far the line between them has turned since the
// gesture began, not to that line's own angle, which would flip it as the pinch starts.
void Common_Bg_View::turnLegTattoo(const eng::TouchSet& touches) {
    // The same finger first in every event, whatever order the set comes in.
    const bool inOrder = touches[0]->getId() <= touches[1]->getId();
    const Vec2 from = touches[inOrder ? 0 : 1]->getLocation(), to = touches[inOrder ? 1 : 0]->getLocation();
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    if (!turnStarted) {
        turnStarted = true;
        turnStartAngle = angle;
        turnStartRotation = legTattoo->getRotation();
    }
    constexpr float pi = std::numbers::pi_v<float>;
    const float turned = std::remainder(angle - turnStartAngle, 2 * pi);
    legTattoo->setRotation(turnStartRotation - turned * 180 / pi);
}

// ---- Painting

void Common_Bg_View::paintNail(int nail) {
    const Layout layout;
    GameState& g = gameState;
    const int shape = g.nailShape_Select;
    for (const PaintMode& mode : kPaintModes) {
        if (!(g.*mode.active)) continue;

        switch (mode.paint) {
        case Paint::Colour:
            nails[nail]->setTexture(NailModel::colouredNailPicture(g.nailColor_Select, shape));
            nails[nail]->setVisible(true);
            g.Nail_Color_Selected[nail] = g.nailColor_Select;
            NailModel::colourKept(nail) = true;
            g.HalfNailMaintain[nail] = false;
            g.NailArtMaintain[nail] = false;
            halfNailOverlays[nail]->setVisible(false);
            nailArtOverlays[nail]->setVisible(false);
            break;
        case Paint::Pattern:
            nails[nail]->setTexture(NailModel::patternedNailPicture(g.nailTexture_Select, shape));
            nails[nail]->setVisible(true);
            g.Nail_Design_Selected[nail] = g.nailTexture_Select;
            g.NailDesignMaintain[nail] = true;
            g.HalfNailMaintain[nail] = false;
            g.NailArtMaintain[nail] = false;
            halfNailOverlays[nail]->setVisible(false);
            nailArtOverlays[nail]->setVisible(false);
            break;
        case Paint::HalfNail:
            halfNailOverlays[nail]->setTexture(NailModel::halfNailPicture(g.halfNailTexture_Select, shape));
            halfNailOverlays[nail]->setVisible(true);
            g.Half_Nail_Selected[nail] = g.halfNailTexture_Select;
            g.HalfNailMaintain[nail] = true;
            g.NailArtMaintain[nail] = false;
            nailArtOverlays[nail]->setVisible(false);
            break;
        case Paint::NailArt:
            nailArtOverlays[nail]->setTexture(NailModel::nailArtPicture(g.nailArtTexture_Select, shape));
            nailArtOverlays[nail]->setVisible(true);
            g.Nail_Art_Selected[nail] = g.nailArtTexture_Select;
            g.NailArtMaintain[nail] = true;
            g.HalfNailMaintain[nail] = false;
            halfNailOverlays[nail]->setVisible(false);
            break;
        }
        // Paint covers the nail tattoo; the chooser already forgot it when the paint was picked.
        nailTattoos[nail]->setVisible(false);

        bool& firstPaintDone = mode.firstPaintDone(nail);
        // Nail 1's colour only counts on its first paint with the current colour.
        if (!(mode.paint == Paint::Colour && nail == 1)) this->*mode.applied = true;
        if (firstPaintDone) continue; // later strokes over a painted nail are silent

        if (mode.paint == Paint::Colour && nail == 1) this->*mode.applied = true;
        (this->*mode.doneNails)[nail] = true;
        if (nail == 1 || nail == 3) {
            if (mode.praisedWithPhase3Voice)
                scheduleOnce([this](float) { phase3_AppreciationSound(); }, "phase3_AppreciationSound",
                             kVoiceDelay);
            else
                scheduleOnce([this](float) { NailColor_Appreciation_Sound(); },
                             "NailColor_Appreciation_Sound", kVoiceDelay);
        }
        if (g.isSoundOn) eng::AudioEngine::instance().playEffect("paint brush.mp3");
        particles->ResetParticle(false, layout.point(kPaintBursts[nail]), kBurstDelay);
        firstPaintDone = true;
    }
}

// ---- Touch ended

void Common_Bg_View::onTouchesEnded(const eng::TouchSet& touches) {
    const Layout layout;
    if (touches.empty()) return;
    gameState.use_Common = getParent();

    if (tattooGrabbed == 1) {
        tattooGrabbed = 0;
        turnStarted = false;
        settingPanel->SettingShow();
        gameState.Check_MultiTouch = 1;
    }
    if (stickDragged) {
        settingPanel->SettingShow();
        // Only nail 1 forgets its first paint when the finger lifts, so the stick flies off only
        // once nail 1 is painted in the same stroke as, or after, the other three.
        halfDoneNails[1] = artDoneNails[1] = patternDoneNails[1] = colourDoneNails[1] = false;
        stickGrabbed = false;
        stickDragged = false;
        stickProbe->setPosition(layout.point(kStickProbeHome));
        paintStick->setPosition(layout.point(kStickRestPoint));
    }

    if (phaseTwoComplete()) {
        raiseCompletedPhases(1);
        shapeApplied = false;
        settingPanel->OpenSettingPannel();
        settingPanel->levelButton->setScale(layout.S);
        pulseForever(settingPanel->levelButton);
    }
    if (phaseThreeComplete()) {
        raiseCompletedPhases(2);
        nailTattooChosen = false;
        settingPanel->OpenSettingPannel();
    }
}

void Common_Bg_View::onTouchesCancelled(const eng::TouchSet& touches) {
    onTouchesEnded(touches);
}

void Common_Bg_View::onExit() {
    // The scene holding this view is going away: nothing may read it through the game state.
    if (gameState.use_Common == getParent()) gameState.use_Common = nullptr;
    eng::Layer::onExit();
}

// ---- Completion

bool Common_Bg_View::phaseTwoComplete() const {
    if (!(shapeApplied && colourApplied && patternApplied && halfNailApplied)) return false;
    // The last scene whose paw view was touched says whether a nail has been cut.
    auto* phase2 = dynamic_cast<Phase2Class*>(gameState.use_Common);
    return phase2 && phase2->nailCutDone;
}

bool Common_Bg_View::phaseThreeComplete() const {
    return ankletChosen && legTattooChosen && nailArtApplied && nailTattooChosen;
}

void Common_Bg_View::continue_check_Phase_one() {
    if (!phaseTwoComplete()) return;
    raiseCompletedPhases(1);
    shapeApplied = false;
    settingPanel->OpenSettingPannel();
    if (auto* phase2 = dynamic_cast<Phase2Class*>(getParent())) pulseForever(phase2->levelItem);
    unschedule("continue_check_Phase_one");
}

void Common_Bg_View::continue_check_Nail_texture() {
    if (!phaseThreeComplete()) return;
    raiseCompletedPhases(2);
    nailTattooChosen = false;
    settingPanel->OpenSettingPannel();
    if (auto* phase3 = dynamic_cast<Phase3Class*>(getParent())) pulseForever(phase3->levelItem);
    unschedule("continue_check_Nail_texture");
}

// ---- Praise

void Common_Bg_View::phase3_AppreciationSound() {
    static constexpr const char* kVoices[3] = {"awesome .mp3", "good 1 .mp3", "good choice .mp3"};
    playPraise(kVoices);
}

void Common_Bg_View::NailColor_Appreciation_Sound() {
    static constexpr const char* kVoices[3] = {"wow .mp3", "good choice .mp3", "great color .mp3"};
    playPraise(kVoices);
}
