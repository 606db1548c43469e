#include "Phase2Class.h"

#include "BeganMenu.h"
#include "Common_Bg_View.h"
#include "GameState.h"
#include "GoogleAnalytics.h"
#include "Layout.h"
#include "ParticleSetup.h"
#include "PhaseCommon.h"
#include "SceneOf.h"
#include "SettingPanel.h"

#include "engine/ParticleSystem.h"

using eng::Rect;
using eng::Vec2;

namespace {

void playIfSoundOn(const char* file) {
    if (gameState.isSoundOn) eng::AudioEngine::instance().playEffect(file);
}

constexpr int kPawViewZOrder = 990;

constexpr const char* kToolIcons[Phase2Class::kToolCount] = {
    "Phase2_BtnCutter.png", "Phase2_BtnNail.png", "Phase2_BtnColour-nail.png", "Phase2_BtnPettern-nail.png",
    "Phase2_BtnHalf-nail-texture.png"};
// The chooser category each of tools 2 to 5 opens.
constexpr ChooserCategory kToolCategories[] = {ChooserCategory::NailShape, ChooserCategory::NailColor,
                                               ChooserCategory::NailTexture,
                                               ChooserCategory::HalfNailTexture};

struct SlideIn {
    float delay, duration, y;
};
constexpr SlideIn kSlideIns[Phase2Class::kToolCount] = {
    {0.0f, 0.3f, 925}, {0.3f, 0.5f, 747}, {0.5f, 0.5f, 576}, {0.7f, 0.5f, 399}, {0.9f, 0.5f, 220}};

// Per nail: where its clipping starts, the small target the cutting point must touch, and the
// zone that keeps a stroke going while the finger is in it. The third zone lies below the screen.
struct NailGeometry {
    Vec2 clipping, cutTarget, fingerZone;
};
constexpr NailGeometry kNails[Phase2Class::kNailCount] = {
    {{336, 312}, {333, 321}, {333, 200}},
    {{435, 215}, {431, 224}, {434, 80}},
    {{549, 220}, {545, 232}, {545, -400}},
    {{633, 297}, {628, 307}, {311, 150}},
};

// A box whose lower-left corner is an authored point and whose size is in window pixels.
Rect boxAt(Vec2 authoredCorner, float size) {
    const Layout layout;
    Vec2 corner = layout.point(authoredCorner);
    return {corner.x, corner.y, size, size};
}

// Parking places, out of sight or back on the tool bar.
Vec2 cutterIconHome() {
    return Layout().point(5, -5);
}
Vec2 cutProbeHome() {
    return Layout().point(124, 929);
}
Vec2 cutterAway() {
    return Layout().point(300000, 300000);
}
Vec2 stickAway() {
    return {300000 * Layout().sx, 0};
}

} // namespace

eng::Scene* Phase2Class::scene() {
    return sceneOf<Phase2Class>();
}

// ---- Construction

bool Phase2Class::init() {
    const Layout layout;
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    GoogleAnalytics::sendScreen("Pawvella_Phase2Class");

    particles = ParticleSetup::create();
    addChild(particles, kPhaseParticlesZOrder);
    pawView = Common_Bg_View::create();
    addChild(pawView, kPawViewZOrder);

    startPhaseMusic(this, "phase2_InstructionSound", [this] { phase2_InstructionSound(); });

    auto onTool = [this](eng::MenuItem* item) { tool_MenuAction(item); };
    for (int i = 0; i < kToolCount; ++i) {
        toolButtons[i] = eng::MenuItemImage::create("Phase1_Button.png", "", onTool);
        toolButtons[i]->setScale(layout.S);
        toolButtons[i]->setTag(i + 1);
        toolMenus[i] = BeganMenu::create(toolButtons[i]);
        toolMenus[i]->setPosition(layout.point(-3000, 118));
        addChild(toolMenus[i], 1000);
    }
    scheduleOnce([this](float) { phase2_ButtonRunAction(); }, "phase2_ButtonRunAction", 0.5f);
    // The icons carry no tag: where they overlap their button the button, earlier in the menu,
    // takes the tap; while it is disabled the icon takes it and nothing happens.
    for (int i = 0; i < kToolCount; ++i) {
        toolIcons[i] = eng::MenuItemImage::create(kToolIcons[i], "", onTool);
        toolIcons[i]->setScale(layout.sx, layout.sy);
        toolIcons[i]->setPosition(cutterIconHome());
        toolMenus[i]->addChild(toolIcons[i], 1000);
    }

    cutter = eng::Sprite::create("phase2_cutter1.png");
    cutter->setScale(layout.sx, layout.sy);
    cutter->setPosition(layout.point(30000, 30000));
    addChild(cutter, 1000);
    for (int i = 0; i < kNailCount; ++i) {
        nailClippings[i] = eng::Sprite::create("Phase2_NailCut.png");
        nailClippings[i]->setScale(layout.sx, layout.sy);
        nailClippings[i]->setVisible(false);
        addChild(nailClippings[i], 1000);
        nailClippings[i]->setPosition(layout.point(kNails[i].clipping));
    }
    cutProbe = eng::Sprite::create("p15_intersect_img.png");
    cutProbe->setScale(layout.sx, layout.sy);
    cutProbe->setVisible(false);
    cutProbe->setPosition(cutProbeHome());
    addChild(cutProbe, 1000);

    chooser = CommonPopup::create();
    addChild(chooser, 10000);

    const LevelButton level = addLevelButton(this, kLevelTag, 10000, [this] { method_level(); });
    levelItem = level.item;
    levelMenu = level.menu;
    return true;
}

void Phase2Class::phase2_ButtonRunAction() {
    for (int i = 0; i < kToolCount; ++i)
        slideToolIn(toolMenus[i], kSlideIns[i].delay, kSlideIns[i].duration, {118, kSlideIns[i].y});
}

void Phase2Class::phase2_InstructionSound() {
    playIfSoundOn("hey tibbet wants beautiful nails can you help her .mp3");
}

void Phase2Class::phase2_BtnEnable() {
    for (int i = 1; i < kToolCount; ++i)
        toolButtons[i]->setEnabled(true);
}

void Phase2Class::phase2_BtnDesable() {
    for (int i = 1; i < kToolCount; ++i)
        toolButtons[i]->setEnabled(false);
}

// ---- Tools

void Phase2Class::tool_MenuAction(eng::MenuItem* item) {
    const int tag = item->getTag();
    if (tag == 1) {
        pawView->paintStick->setPosition(stickAway());
        eng::AudioEngine::instance().stopAllEffects();
        playIfSoundOn("Other button.mp3");
        cutterActive = true;
        return;
    }
    if (tag < 2 || tag > kToolCount) return;
    const int index = tag - 1;
    // Whether the chooser now opening is the shape chooser; closed without a pick, it leaves the
    // nails' shape as it was, like every chooser leaves its selection.
    gameState.phase2_NailShapeDefault = tag == 2;
    chooser = CommonPopup::openCategory(this, chooser, kToolCategories[index - 1], toolButtons[index],
                                        toolIcons[index], [this] { phase2_BtnDesable(); });
}

// ---- Touch handling

void Phase2Class::onTouchesBegan(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
}

void Phase2Class::onTouchesMoved(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    if (cutterActive) cuttingStep();
}

void Phase2Class::onTouchesEnded(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    pawView->settingPanel->SettingShow();
    if (!cutStrokeDone) return;
    // Only nail 1 stops counting: once cut it can never be counted again, so the all-nails-cut
    // effect is not shown twice.
    nailCutCounted[0] = false;
    cutStrokeDone = false;
    cutterActive = false;
    pawView->paintStick->setPosition(stickAway());
    putCutterAway();
}

void Phase2Class::putCutterAway() {
    toolIcons[0]->setPosition(cutterIconHome());
    cutProbe->setPosition(cutProbeHome());
    cutter->setPosition(cutterAway());
}

void Phase2Class::cuttingStep() {
    const Layout layout;
    const float tx = touchPoint.x, ty = touchPoint.y;
    pawView->settingPanel->SettingHide();
    toolIcons[0]->setPosition(30000 * layout.sx, 300000 * layout.sy);
    cutter->setPosition(tx, ty + 60 * layout.sx);
    cutProbe->setPosition(tx - 40 * layout.sx, ty + 190 * layout.sy);

    const Rect probe = cutProbe->getBoundingBox();
    for (int i = 0; i < kNailCount; ++i) {
        if (!probe.intersectsRect(boxAt(kNails[i].cutTarget, 10)) || nailCut[i]) continue;
        nailCutDone = true;
        nailCutCounted[i] = true;
        if (gameState.isSoundOn) {
            eng::AudioEngine::instance().playEffect("Nail cutter.mp3");
            if (!nailBurstShown[i]) {
                particles->ResetParticle(false, layout.point(kNails[i].clipping), 0.3f);
                nailBurstShown[i] = true;
            }
            if (i == 0 || i == 2)
                scheduleOnce([this](float) { Nailappreciation_Sound(); }, "Nailappreciation_Sound", 0.3f);
        }
        cutter->setTexture("phase2_cutter2.png");
        nailClippings[i]->setVisible(true);
        nailClippings[i]->runAction(eng::Sequence::create(
            {eng::JumpBy::create(1.0, {0, 0}, 300, 1), eng::MoveTo::create(1.0, layout.point(663, -7000))}));
        nailCut[i] = true;
    }

    const Rect finger{tx, ty, 80, 80};
    bool inAZone = false;
    for (const NailGeometry& nail : kNails)
        inAZone = inAZone || finger.intersectsRect(boxAt(nail.fingerZone, 80));
    if (!inAZone) {
        cutter->setTexture("phase2_cutter1.png");
        cutStrokeDone = true;
    }

    // All four nails counted: celebrate. Every further move of this stroke brings the cutter back
    // under the finger and celebrates again until the finger is lifted.
    if (nailCutCounted[0] && nailCutCounted[1] && nailCutCounted[2] && nailCutCounted[3]) {
        putCutterAway();
        if (eng::ParticleSystem* blue = eng::ParticleSystem::create("blue_particle.plist")) {
            blue->setScale(layout.sx, layout.sy);
            blue->setPosition(layout.point(500, 300));
            addChild(blue, 10000);
        }
        cutStrokeDone = true;
    }
}

void Phase2Class::Nailappreciation_Sound() {
    static constexpr const char* kVoices[] = {"good 1 .mp3", "perfect .mp3", "good choice .mp3"};
    const int r = int(gameRandom() % 10);
    eng::AudioEngine::instance().playEffect(kVoices[int(r * 0.3)]);
}

// ---- Leaving

void Phase2Class::method_level() {
    leaveForLevelScreen(this);
}

void Phase2Class::onBackKey() {
    backToLevelScreen();
}
