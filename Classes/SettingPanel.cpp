// SettingPanel: the in-play level button and its arming timer.
#include "SettingPanel.h"

#include "GameState.h"
#include "Layout.h"
#include "levelScreen.h"

#include "engine/Director.h"

namespace {
constexpr float kArmDelaySeconds = 1.0f;

eng::Vec2 levelButtonHome() {
    return Layout().point(690, 950);
}

// The flags live in the global gameState, not in the panel, so the reset outlasts the scene change
// that follows it.
void forgetCategoryVoices() {
    GameState& g = gameState;
    g.nailShapeSound = g.nailDesignSound = g.nailColorSound = g.nailArtSound = false;
    g.tattoOnLegSound = g.tattoOnNailSound = g.ankletSound = false;
    g.dressSound = g.capSound = g.glassSound = g.beltSound = g.shoesSound = false;
}
} // namespace

bool SettingPanel::init() {
    if (!eng::Layer::init()) return false;
    levelButton = eng::MenuItemImage::create("menu_setting.png", "menu_setting.png",
                                             [this](eng::MenuItem* item) { ActionOnSettingPanel(item); });
    levelButton->setScale(Layout().S);
    levelButton->setTag(kLevelButtonTag);
    levelButton->setPosition(levelButtonHome());
    panelMenu = eng::Menu::create({levelButton});
    // The button is placed by its own position, so the menu sits at the origin; an offset here
    // would be added to levelButtonHome().
    panelMenu->setPosition(0, 0);
    addChild(panelMenu);
    DisabledPanel();
    return true;
}

void SettingPanel::OpenSettingPannel() {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.stopEffect(lastEffectId);
    lastEffectId = audio.playEffect("other button.mp3");
    // This matters on a repeated call: a button already armed goes dead again until the new timer
    // fires. With calls at 0 s and 0.6 s it reacts at 1.6 s, not at 1.0 s.
    DisabledPanel();
    // Only the last call counts: the button reacts one second after it.
    unschedule("EnabledPanel");
    scheduleOnce([this](float) { EnabledPanel(); }, "EnabledPanel", kArmDelaySeconds);
    // Stopping an action leaves the button wherever the action had taken it, so the home position
    // is set again. The scale is left as it is.
    levelButton->stopAllActions();
    levelButton->setPosition(levelButtonHome());
}

void SettingPanel::SettingShow() {
    panelMenu->setVisible(true);
}
void SettingPanel::SettingHide() {
    panelMenu->setVisible(false);
}
void SettingPanel::EnabledPanel() {
    levelButton->setEnabled(true);
}
void SettingPanel::DisabledPanel() {
    levelButton->setEnabled(false);
}

void SettingPanel::ActionOnSettingPanel(eng::MenuItem* item) {
    if (item->getTag() != kLevelButtonTag) return;
    // Every chooser category gives its instruction again on the next visit.
    forgetCategoryVoices();
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Everything stops before the click starts, so the click itself is not cut off.
    audio.stopAllEffects();
    lastEffectId = audio.playEffect("Other button.mp3");
    eng::Director::instance().replaceScene(levelScreen::scene());
}
