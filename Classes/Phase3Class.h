// Phase3Class: the third phase, nail art and accessories. The paw view, four tools sliding in from
// the left (nail art, nail tattoos, anklets, leg tattoos), each opening the item chooser, and a
// level button. Nail art is painted with the stick and nail tattoos are stamped by touching the
// nails (both in the paw view); anklets and leg tattoos show on the leg when the chooser applies
// them. The paw view decides when the phase is complete. Depends on the paw view and the chooser.
#pragma once

#include "CommonPopup.h"

#include "engine/Engine.h"

#include <array>

class Common_Bg_View;
class ParticleSetup;

class Phase3Class : public eng::Layer, public ChooserOwner {
public:
    static constexpr int kToolCount = 4;
    static constexpr int kLevelTag = 1001;

    static eng::Scene* scene();
    static Phase3Class* create() { return eng::createAutoreleased<Phase3Class>(); }
    bool init() override;

    void tool_MenuAction(eng::MenuItem* item);
    void phase3_btnEnable();
    void phase3_btnDesable();
    void phase3_ButtonRunAction();
    void phase3_InstructionSound();
    void method_level();

    void enableChooserButtons() override { phase3_btnEnable(); }

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void onBackKey() override;

    ParticleSetup* particles = nullptr;
    CommonPopup* chooser = nullptr; // the prepared chooser for the next tool press
    Common_Bg_View* pawView = nullptr;
    eng::Sprite* stageBackground = nullptr;
    eng::MenuItemImage* levelItem = nullptr;
    eng::Menu* levelMenu = nullptr;
    // Index 0 is tool 1 (tag 1).
    std::array<eng::MenuItemImage*, kToolCount> toolButtons{};
    std::array<eng::Menu*, kToolCount> toolMenus{};
    std::array<eng::MenuItemImage*, kToolCount> toolIcons{};
    eng::Vec2 touchPoint; // the latest touch, window pixels

public:
    Phase3Class() = default;
};
