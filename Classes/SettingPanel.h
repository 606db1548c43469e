// SettingPanel: the small layer every play scene puts over its content. It holds the level button
// that takes the player back to the level screen. The button shows from the start but only
// reacts once the scene declares the phase's work done (OpenSettingPannel), one second later.
// While a tool is dragged the scene hides the panel, and shows it again when the finger lifts.
#pragma once

#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

class SettingPanel : public eng::Layer {
public:
    static constexpr int kLevelButtonTag = 1001;

    static SettingPanel* create() { return eng::createAutoreleased<SettingPanel>(); }
    bool init() override;

    // The phase's work is done: click, and let the level button react one second from now.
    void OpenSettingPannel();
    void SettingShow();
    // Hides the button; a hidden menu takes no touches. Whether it is enabled does not change.
    void SettingHide();
    void EnabledPanel();
    void DisabledPanel();
    void ActionOnSettingPanel(eng::MenuItem* item);

    // Public: the owning scene runs its pulse on it.
    eng::MenuItemImage* levelButton = nullptr;
    eng::Menu* panelMenu = nullptr;
    eng::EffectId lastEffectId = 0; // the last click this panel started, cut off by the next one

public:
    SettingPanel() = default;
};
