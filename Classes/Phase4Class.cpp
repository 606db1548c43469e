// Phase4Class: the dress-up room. Builds the room, the five category buttons that slide in from
// the left, the level button and the kitten rig (Phase4Class_Rig.cpp); a category button opens the
// item chooser, whose pick is applied by `CommonPopup::dressup_Change` (CommonPopup_Dressup.cpp).
// This phase moves no progress counter: the player leaves whenever they like.
#include "Phase4Class.h"

#include "CommonPopup.h"
#include "GameState.h"
#include "GoogleAnalytics.h"
#include "Layout.h"
#include "ParticleSetup.h"
#include "PhaseCommon.h"
#include "SceneOf.h"
#include "SettingPanel.h"
#include "demoClass.h"

namespace {

constexpr int kRoomZOrder = 1;
constexpr int kToolZOrder = 502;
constexpr int kChooserZOrder = 1000;
constexpr int kSettingPanelZOrder = 1000;
constexpr int kLevelMenuZOrder = 10000;

struct CategoryButton {
    const char* icon;
    ChooserCategory category;
    float slideDelay;    // seconds after the slide-in starts
    float slideDuration; // seconds
    float targetY;       // authored
};
constexpr CategoryButton kCategoryButtons[Phase4Class::kCategoryCount] = {
    {"Phase4_BtnDress-up.png", ChooserCategory::DressScreen, 0.0f, 0.3f, 925},
    {"Phase4_BtnCap.png", ChooserCategory::CapScreen, 0.3f, 0.5f, 747},
    {"Phase4_BtnGlassess.png", ChooserCategory::GlassScreen, 0.5f, 0.5f, 576},
    {"Phase4_BtnNeckles.png", ChooserCategory::BeltScreen, 0.7f, 0.5f, 399},
    {"Phase4_BtnShoes.png", ChooserCategory::ShoesScreen, 0.9f, 0.5f, 220},
};
constexpr float kButtonColumnX = 118;   // authored
constexpr float kButtonParkedX = -3000; // authored, off the left edge

eng::Sprite* addRoomPicture(eng::Node* room, const char* picture, eng::Vec2 at) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    const Layout layout;
    sprite->setScale(layout.sx, layout.sy);
    sprite->setPosition(at);
    room->addChild(sprite, kRoomZOrder);
    return sprite;
}

} // namespace

eng::Scene* Phase4Class::scene() {
    return sceneOf<Phase4Class>();
}

bool Phase4Class::init() {
    if (!eng::Layer::init()) return false;
    GameState& g = gameState;
    const Layout layout;

    demoClass::NYMPromotion_HideMoreButton();

    settingPanel = SettingPanel::create();
    if (settingPanel) {
        settingPanel->setPosition(20000, 20000);
        addChild(settingPanel, kSettingPanelZOrder);
    }

    setBackKeyEnabled(true);
    GoogleAnalytics::sendScreen("Pawvella_Phase4Class");
    setTouchEnabled(true);

    startPhaseMusic(this, "phase4_instructionSound", [this] { phase4_instructionSound(); });

    background = addRoomPicture(this, "Phase4_bg.png", {layout.W * 0.5f, layout.H * 0.5f});
    particles = ParticleSetup::create();
    if (particles) addChild(particles, kPhaseParticlesZOrder);
    g.common_Popup = CommonPopup::create();
    if (g.common_Popup) addChild(g.common_Popup, kChooserZOrder);
    sofa = addRoomPicture(this, "Phase4_sofa1.png", layout.point(638, 293));
    lamps[0] = addRoomPicture(this, "phase4_light1_1.png", layout.point(290, 832));
    lamps[1] = addRoomPicture(this, "phase4_light2.png", layout.point(368, 920));
    lamps[2] = addRoomPicture(this, "phase4_light1_1.png", layout.point(554, 839));
    lamps[2]->setFlippedX(true);
    lamps[3] = addRoomPicture(this, "phase4_light2.png", layout.point(481, 920));
    lamps[3]->setFlippedX(true);

    auto onTool = [this](eng::MenuItem* item) { tool_MenuAction(item); };
    for (int i = 0; i < kCategoryCount; ++i) {
        toolButtons[i] = eng::MenuItemImage::create("Phase4_button.png", "", onTool);
        toolButtons[i]->setScale(layout.S);
        toolButtons[i]->setTag(i + 1);
        toolMenus[i] = eng::Menu::create({toolButtons[i]});
        toolMenus[i]->setPosition(layout.point(kButtonParkedX, 118));
        addChild(toolMenus[i], kToolZOrder);
    }

    scheduleOnce([this](float) { phase4_ButtonRunAction(); }, "phase4_ButtonRunAction", 0.5f);

    for (int i = 0; i < kCategoryCount; ++i) {
        // The icon lies over its button; the button comes first in the menu, so it takes the tap
        // while it is enabled, and a disabled button leaves the (tagless, inert) icon to take it.
        toolIcons[i] = eng::MenuItemImage::create(kCategoryButtons[i].icon, "", onTool);
        toolIcons[i]->setScale(layout.sx, layout.sy);
        toolIcons[i]->setPosition(5, -5);
        toolMenus[i]->addChild(toolIcons[i], kToolZOrder);
    }

    Character_Create(0, 0, 0);

    const LevelButton level = addLevelButton(this, kLevelTag, kLevelMenuZOrder, [this] { method_level(); });
    levelItem = level.item;
    levelMenu = level.menu;
    return true;
}

// Category buttons

void Phase4Class::phase4_ButtonRunAction() {
    for (int i = 0; i < kCategoryCount; ++i) {
        const CategoryButton& button = kCategoryButtons[i];
        slideToolIn(toolMenus[i], button.slideDelay, button.slideDuration, {kButtonColumnX, button.targetY});
    }
}

void Phase4Class::phase4_btnDesable() {
    for (eng::MenuItemImage* button : toolButtons)
        button->setEnabled(false);
}

void Phase4Class::phase4_btnEnable() {
    for (eng::MenuItemImage* button : toolButtons)
        button->setEnabled(true);
}

void Phase4Class::tool_MenuAction(eng::MenuItem* item) {
    const int tag = item->getTag();
    if (tag < 1 || tag > kCategoryCount) return; // the icons carry no tag
    const int index = tag - 1;
    gameState.common_Popup =
        CommonPopup::openCategory(this, gameState.common_Popup, kCategoryButtons[index].category,
                                  toolButtons[index], toolIcons[index], [this] { phase4_btnDesable(); });
}

// Sounds

void Phase4Class::phase4_instructionSound() {
    if (gameState.isSoundOn) eng::AudioEngine::instance().playEffect("it's time for dress up.mp3");
}

void Phase4Class::phase4_AppreciationSound() {
    // Praise is always heard, whatever the sound switch says.
    static constexpr const char* kPraise[] = {"fantastic .mp3", "looks so cool .mp3", "good choice .mp3"};
    const int r = int(gameRandom() % 10);
    eng::AudioEngine::instance().playEffect(kPraise[r * 3 / 10]);
}

// Leaving

void Phase4Class::method_level() {
    leaveForLevelScreen(this);
}

void Phase4Class::onBackKey() {
    backToLevelScreen();
}
