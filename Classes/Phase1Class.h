// Phase1Class: phase 1, paw care. The player treats the kitten's injured paw with five tools from
// a tool bar on the left: the plucker pulls the three thorns and hands them to a hand that
// reaches in, the tube puts ointment on the three wounds, the soap works up two layers of foam,
// the shower washes foam and dirt away, and the spray cleans the four nails. Once all five are
// done (possibly over several visits since the title screen), the stored count of finished
// phases moves from 0 to 1 and both level buttons pulse.
//
// Builds on the paw view (Common_Bg_View), the touch-down tool bar (BeganMenu) and the particle
// bursts (ParticleSetup). Progress that outlives a visit is kept in the game state. Every sound of
// this phase plays whatever the sound switch says.
#pragma once

#include "BeganMenu.h"
#include "Common_Bg_View.h"
#include "ParticleSetup.h"

#include "engine/Audio.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <array>
#include <cstdint>
#include <string>

class Phase1Class : public eng::Layer {
public:
    // Tools, by tag; also the index of every per-tool member (entry 0 unused).
    static constexpr int kNoTool = 0;
    static constexpr int kPlucker = 1;
    static constexpr int kTube = 2;
    static constexpr int kSoap = 3;
    static constexpr int kShower = 4;
    static constexpr int kSpray = 5;
    static constexpr int kLevelItemTag = 1001;
    static constexpr int kFoamBubbles = 31; // per layer, entries 1 to 31
    template <class T> using PerTool = std::array<T, 6>;
    template <class T> using PerNail = Common_Bg_View::PerNail<T>;
    using FoamLayer = std::array<eng::Sprite*, kFoamBubbles + 1>;

    static eng::Scene* scene();
    static Phase1Class* create() { return eng::createAutoreleased<Phase1Class>(); }
    bool init() override;

    void tool_MenuAction(eng::MenuItem* item);
    void phase1_ButtonRunAction();
    void method_level();
    void Tube_Partical();
    void Tube_Complete_Partical();
    void stop_particle();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void onTouchesCancelled(const eng::TouchSet& touches) override;
    void onBackKey() override;
    // However the phase is left, a looping tool sound does not play on into the next screen.
    void onExit() override;

    // ---- Nodes (owned by the scene graph)
    Common_Bg_View* pawView = nullptr;
    ParticleSetup* particles = nullptr;
    PerTool<eng::MenuItemImage*> toolButtons{};
    PerTool<BeganMenu*> toolMenus{};
    PerTool<eng::MenuItemImage*> toolIcons{};
    PerTool<eng::Sprite*> toolSprites{};  // the tools that follow the finger
    PerTool<eng::Sprite*> toolHitBoxes{}; // never shown; a touch starting inside grabs that tool
    PerTool<eng::Vec2> toolSlots{};       // where the hit boxes are (window pixels)

    std::array<eng::Sprite*, 3> thornMarkers{};
    std::array<eng::Vec2, 3> thornMarkerPositions{};
    eng::Sprite* plateHand = nullptr;  // the hand that receives the thorns
    eng::Sprite* plateProbe = nullptr; // never shown; where a thorn can be dropped
    eng::Sprite* handThorn = nullptr;  // child of plateHand
    eng::Sprite* tipThorn = nullptr;   // child of the plucker
    eng::Sprite* plateMarker = nullptr;
    std::array<std::array<eng::Sprite*, 3>, 3> woundBlobs{}; // three stacked pictures per wound
    std::array<eng::Sprite*, 3> woundMarkers{};
    FoamLayer foamA{};
    FoamLayer foamB{};
    std::array<eng::Vec2, 50> foamAPositions{};
    std::array<eng::Vec2, 50> foamBPositions{};
    PerNail<eng::Sprite*> nailMarkers{};
    PerNail<eng::Vec2> nailMarkerPositions{};
    eng::Sprite* pawZone = nullptr; // never shown; where soap, shower and spray work
    eng::ParticleSystem* sprayMist = nullptr;
    eng::ParticleSystem* showerStream = nullptr;
    eng::ParticleSystem* completionBurst = nullptr;
    eng::MenuItemImage* levelItem = nullptr;
    eng::Menu* levelMenu = nullptr;
    eng::Vec2 touchPoint;

    // ---- Tool handling
    int32_t selectedTool = kNoTool;    // tag of the last tool button pressed
    int32_t activeTool = kNoTool;      // tool being dragged
    bool toolsArmed = true;            // a new touch may grab a tool
    bool toolPressedThisTouch = false; // a tool button fired for the touches now going down
    PerTool<int32_t> toolVoicePlayed{};

    // ---- Step state of this visit
    bool pluckerEmpty = true;
    bool holdingThorn = false;
    int32_t heldThorn = 0;
    int32_t thornsRemoved = 0; // 4 once the step is done
    int32_t woundsTreated = 0; // 4 once the step is done
    int32_t currentWound = 0;  // the wound the next ointment pop is for
    bool scrubArmed = true;
    bool foamAGrowing = true;
    bool foamBGrowing = true;
    bool showerArmed = false; // set once the foam is complete
    bool sprayArmed = true;
    int32_t rubCount = 0;
    int32_t rubCountB = 0;
    PerNail<int32_t> nailDirtLeft{}; // opacity left on each nail's dirt
    bool loopSoundPlaying = false;
    eng::EffectId loopSoundId = 0;

public:
    Phase1Class() = default;

private:
    void buildToolBar();
    void buildThornPictures();
    void buildWoundPictures();
    void buildFoam();
    void buildNailMarkers();
    void restoreFinishedSteps();

    void grabTool(int tool);
    void runPluckerStep();
    void runTubeStep();
    void runSoapStep();
    void runShowerStep();
    void runSprayStep();
    void letGoOfThorn();
    void finishTool(int tool);
    void sendToolHome(int tool);
    void checkPhaseComplete();

    void startLoopSound(const std::string& file);
    void stopLoopSound();
    void addBurst(const std::string& plist, eng::Vec2 windowPoint, int zOrder);
    void flashSprayMist();
};
