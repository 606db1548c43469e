/*
 * Shares the start, button and exit steps of the phase scenes. Timed work is handed to the node it
 * is given, as a scheduled call or a running action, so nothing here keeps state between calls.
 * Both ways out end in the same scene replacement; the tapped one first quiets the effects and
 * shuts off input.
 */
#include "PhaseCommon.h"

#include "GameState.h"
#include "Layout.h"
#include "levelScreen.h"

#include <utility>

void startPhaseMusic(eng::Node* phase, const char* key, std::function<void()> instructionVoice) {
    // The return also skips the scheduling, so with sound off `instructionVoice` is never run from
    // here.
    if (!gameState.isSoundOn) return;
    eng::AudioEngine::instance().playBackgroundMusic("MAIN SCREEN.mp3", true);
    phase->scheduleOnce([voice = std::move(instructionVoice)](float) { voice(); }, key, 0.7f);
}

void slideToolIn(eng::Node* toolMenu, float delay, float duration, eng::Vec2 authoredTarget) {
    toolMenu->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::MoveTo::create(duration, Layout().point(authoredTarget))}));
}

LevelButton addLevelButton(eng::Node* phase, int tag, int zOrder, std::function<void()> onTap) {
    const Layout layout;
    LevelButton button;
    button.item = eng::MenuItemImage::create("menu_setting.png", "menu_setting.png",
                                             [tap = std::move(onTap)](eng::MenuItem*) { tap(); });
    button.item->setScale(layout.S);
    button.item->setTag(tag);
    button.menu = eng::Menu::create({button.item});
    button.menu->setPosition(layout.point(690, 950));
    phase->addChild(button.menu, zOrder);
    return button;
}

void leaveForLevelScreen(eng::Layer* phase) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // The effects stop before the click is played; the other way round the click would be cut off
    // too.
    audio.stopAllEffects();
    audio.playEffect("Other button.mp3");
    phase->setBackKeyEnabled(false);
    phase->setTouchEnabled(false);
    backToLevelScreen();
}

void backToLevelScreen() {
    eng::Director::instance().replaceScene(levelScreen::scene());
}
