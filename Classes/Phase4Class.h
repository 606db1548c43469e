// Phase4Class: the dress-up room, the fourth and last phase. The kitten stands in the middle as a
// rig of flat pictures that breathes, wags its tail, blinks and pulls a random face every 3 s; five
// category buttons slide in from the left and open the item chooser, whose picks put a dress, cap,
// glasses, necklace or shoes on the kitten (or take them off). The outfit lives in the game state,
// so the kitten comes back dressed on the next visit. Depends on the engine, the game state, the
// chooser, the particle layer, the in-play settings panel and the level screen.
#pragma once

#include "CommonPopup.h"

#include "engine/Engine.h"

#include <array>
#include <string>

class ParticleSetup;
class SettingPanel;

class Phase4Class : public eng::Layer, public ChooserOwner {
public:
    static constexpr int kCategoryCount = 5; // dress, cap, glasses, necklace, shoes
    static constexpr int kLevelTag = 1001;

    static eng::Scene* scene();
    static Phase4Class* create() { return eng::createAutoreleased<Phase4Class>(); }
    bool init() override;

    // ---- Scene flow
    void tool_MenuAction(eng::MenuItem* item);
    void phase4_btnDesable();
    void phase4_btnEnable();
    void phase4_ButtonRunAction();
    void phase4_instructionSound();
    void phase4_AppreciationSound();
    void method_level();
    void enableChooserButtons() override { phase4_btnEnable(); }
    void onBackKey() override;
    // The room ignores touches of its own; the buttons and the chooser take theirs.
    void onTouchesBegan(const eng::TouchSet&) override {}
    void onTouchesMoved(const eng::TouchSet&) override {}
    void onTouchesEnded(const eng::TouchSet&) override {}

    // ---- The kitten rig
    // Builds the kitten at (x, y) in window coordinates; `mode` is kept for callers and unused.
    void Character_Create(float x, float y, int mode);
    void Character_Breathing();
    void Tail_Rotation();
    void RandomExpression();
    void BlinkingEyeExpression();
    void NormalExpression();
    void LeftEyeExpression();
    void RightEyeExpression();
    void Happy_Expression_Left();
    void Happy_Expression_Right();

    // ---- Room
    ParticleSetup* particles = nullptr;
    SettingPanel* settingPanel = nullptr; // parked off screen; this phase never arms it
    eng::Sprite* background = nullptr;
    eng::Sprite* sofa = nullptr;
    std::array<eng::Sprite*, 4> lamps{};
    std::array<eng::MenuItemImage*, kCategoryCount> toolButtons{};
    std::array<eng::Menu*, kCategoryCount> toolMenus{};
    std::array<eng::MenuItemImage*, kCategoryCount> toolIcons{};
    eng::MenuItemImage* levelItem = nullptr;
    eng::Menu* levelMenu = nullptr;
    // A choice of the dress, cap, glasses, necklace, shoes category was applied during this visit.
    std::array<bool, kCategoryCount> categoryDone{};

    // ---- Rig: containers
    eng::Node* characterRoot = nullptr;
    eng::Node* bodyLayer = nullptr;
    eng::Node* faceLayer = nullptr;
    // ---- Rig: body parts
    eng::Sprite* tailSprite = nullptr;
    eng::Sprite* bodySprite = nullptr;
    eng::Sprite* shoesSprite = nullptr;
    eng::Sprite* dressSprite = nullptr;
    eng::Sprite* beltSprite = nullptr;
    eng::Sprite* defaultBeltSprite = nullptr;
    // ---- Rig: face parts
    eng::Sprite* leftEar = nullptr;
    eng::Sprite* rightEar = nullptr;
    eng::Sprite* faceSprite = nullptr;
    eng::Sprite* leftEyeWhite = nullptr;
    eng::Sprite* rightEyeWhite = nullptr;
    eng::Sprite* leftEyeball = nullptr;
    eng::Sprite* rightEyeball = nullptr;
    eng::Sprite* leftEyelid = nullptr;
    eng::Sprite* rightEyelid = nullptr;
    eng::Sprite* leftEyebrow = nullptr;
    eng::Sprite* rightEyebrow = nullptr;
    eng::Sprite* eyeTopSprite = nullptr;
    eng::Sprite* mouthSprite = nullptr;
    eng::Sprite* glassesSprite = nullptr;
    eng::Sprite* capSprite = nullptr;

    // Where the moving parts stand at rest (window coordinates inside their layer); the
    // expressions always return to these.
    struct RestPositions {
        eng::Vec2 bodyLayer, faceLayer, bodySprite;
        eng::Vec2 leftEar, rightEar, leftEyeWhite, rightEyeWhite, leftEyeball, rightEyeball;
        eng::Vec2 leftEyelid, rightEyelid, mouthSprite, leftEyebrow, rightEyebrow;
    };
    RestPositions rest;

public:
    Phase4Class() = default;

private:
    eng::Sprite* addRigPart(eng::Node* layer, const std::string& picture, int z, eng::Vec2 authoredPoint);
    void showMouth(const char* picture);
};
