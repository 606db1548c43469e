// Phase2Class: the second phase, nail cutting and styling. The paw view, a column of five tools
// sliding in from the left (the nail cutter and the shape, colour, pattern and half-nail choosers)
// and a level button. The cutter is dragged over the nails and clips each one once; the other tools
// open the item chooser, whose choices the paw view paints onto the nails. The paw view decides when
// the phase is complete, reading `nailCutDone` here. Depends on the paw view, the chooser, the
// touch-began menu and the particle layer.
#pragma once

#include "CommonPopup.h"

#include "engine/Engine.h"

#include <array>

class BeganMenu;
class Common_Bg_View;
class ParticleSetup;

class Phase2Class : public eng::Layer, public ChooserOwner {
public:
    static constexpr int kToolCount = 5;
    static constexpr int kNailCount = 4;
    static constexpr int kLevelTag = 1001;

    static eng::Scene* scene();
    static Phase2Class* create() { return eng::createAutoreleased<Phase2Class>(); }
    bool init() override;

    void tool_MenuAction(eng::MenuItem* item);
    // Tools 2 to 5 react again / stop reacting; the cutter always reacts.
    void phase2_BtnEnable();
    void phase2_BtnDesable();
    void phase2_ButtonRunAction();
    void phase2_InstructionSound();
    void Nailappreciation_Sound();
    void method_level();

    void enableChooserButtons() override { phase2_BtnEnable(); }

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void onBackKey() override;

    Common_Bg_View* pawView = nullptr;
    CommonPopup* chooser = nullptr; // the prepared chooser for the next tool press
    ParticleSetup* particles = nullptr;
    // Index 0 is tool 1 (tag 1).
    std::array<eng::MenuItemImage*, kToolCount> toolButtons{};
    std::array<BeganMenu*, kToolCount> toolMenus{};
    std::array<eng::MenuItemImage*, kToolCount> toolIcons{};
    eng::Sprite* cutter = nullptr;
    // Index 0 is nail 1.
    std::array<eng::Sprite*, kNailCount> nailClippings{};
    eng::Sprite* cutProbe = nullptr; // never shown: its box is the cutter's cutting point
    eng::MenuItemImage* levelItem = nullptr;
    eng::Menu* levelMenu = nullptr;
    eng::Vec2 touchPoint; // the latest touch, window pixels

    bool cutterActive = false;                     // the cutter button was pressed and the stroke is not over
    bool cutStrokeDone = false;                    // lifting the finger now ends cutter mode
    std::array<bool, kNailCount> nailCut{};        // clipped, for the life of the scene
    std::array<bool, kNailCount> nailCutCounted{}; // counts towards the all-nails-cut effect
    std::array<bool, kNailCount> nailBurstShown{};
    bool nailCutDone = false; // at least one nail was clipped (read by the paw view)

public:
    Phase2Class() = default;

private:
    void cuttingStep();
    void putCutterAway();
};
