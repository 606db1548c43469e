// Common_Bg_View: the paw view, the close-up of the kitten's leg, paw and four nails that the
// scenes of phases 1 to 3 build. It shows the marks of the paw-care phase (thorns, dirt spots,
// wounds, dirt on the nails) and the decorations of the styling phases, rebuilt from the nail
// model (GameState.h, NailModel.h) every time a view is made. It owns the in-play settings panel,
// a particle-burst layer and the paint stick. The phase scenes and the item chooser reach into its
// public members.
//
// Nail-indexed members use the nail number 1 to 4 as index, like the nail model; entry 0 is
// unused. The three thorns, dirt spots and wounds are numbered 0 to 2.
#pragma once

#include "ParticleSetup.h"
#include "SettingPanel.h"

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <array>
#include <cstdint>
#include <string>

class Common_Bg_View : public eng::Layer {
public:
    template <class T> using PerNail = std::array<T, 5>; // index = nail number 1 to 4
    using ThreeMarks = std::array<eng::Sprite*, 3>;
    using ThreePoints = std::array<eng::Vec2, 3>;

    static Common_Bg_View* create() { return eng::createAutoreleased<Common_Bg_View>(); }
    static eng::Scene* scene();
    bool init() override;

    // Rebuilds the four nails in the current shape (after a shape pick in the chooser), and gives
    // the view a fresh paint stick, out of sight until the chooser brings it in.
    void nail_ShapeChangeAction();
    // The chooser's stick step: a fresh paint stick and probe before it slides the stick in.
    void nail_TextureAction();

    // Where the half-nail overlay sits in a nail's own coordinates, by shape.
    static eng::Vec2 halfNailOverlayPosition(int shape);
    static constexpr eng::Vec2 kNailArtOverlayPosition{32, 58};

    // ---- Layers the scenes use
    SettingPanel* settingPanel = nullptr; // in-play settings panel: shown, hidden and armed by scenes
    ParticleSetup* particles = nullptr;

    // ---- Pictures
    eng::Sprite* background = nullptr;
    eng::Sprite* leg = nullptr;
    ThreeMarks thorns{};              // pulled out in phase 1 with the plucker
    ThreeMarks dirtSpots{};           // washed away in phase 1 with the shower
    ThreeMarks wounds{};              // treated in phase 1 with the ointment tube
    PerNail<eng::Sprite*> nailDirt{}; // sprayed away in phase 1
    PerNail<eng::Sprite*> nails{};
    PerNail<eng::Sprite*> halfNailOverlays{}; // children of their nail
    PerNail<eng::Sprite*> nailArtOverlays{};  // children of their nail
    PerNail<eng::Sprite*> nailTattoos{};
    eng::Sprite* legTattoo = nullptr;
    eng::Sprite* anklet = nullptr;
    eng::Sprite* paintStick = nullptr; // the brush dragged over the nails
    eng::Sprite* stickProbe = nullptr; // never shown; its box is the brush tip

    // ---- Positions (window pixels, converted from the canvas when the view is built)
    ThreePoints thornPositions{};
    ThreePoints dirtPositions{};
    ThreePoints woundPositions{};
    PerNail<eng::Vec2> nailPositions{};
    PerNail<eng::Vec2> nailTattooPositions{};

    // ---- Touch and painting state
    eng::Vec2 touchPoint;      // latest touch location
    int32_t tattooGrabbed = 0; // 1 while a touch that began on the leg tattoo lasts
    // The two-finger turn of the leg tattoo: the line between the fingers and the tattoo's
    // rotation (degrees) when it began.
    bool turnStarted = false;
    float turnStartAngle = 0; // radians
    float turnStartRotation = 0;
    bool stickGrabbed = false;
    bool stickDragged = false;
    // Steps of phase 2 done in this view.
    bool shapeApplied = false;
    bool colourApplied = false;
    bool patternApplied = false;
    bool halfNailApplied = false;
    // Steps of phase 3 done in this view; the last three are set by the item chooser.
    bool nailArtApplied = false;
    bool ankletChosen = false;
    bool legTattooChosen = false;
    bool nailTattooChosen = false;
    // Nail n received its first paint of that mode since the item was picked.
    PerNail<bool> colourDoneNails{};
    PerNail<bool> patternDoneNails{};
    PerNail<bool> halfDoneNails{};
    PerNail<bool> artDoneNails{};

    // ---- Touch handling and painting (Common_Bg_View_Paint.cpp)
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    // A touch the system takes away ends a gesture or a stroke as a lifted finger does, so the
    // next two-finger turn starts afresh.
    void onTouchesCancelled(const eng::TouchSet& touches) override;
    void onExit() override;
    // The completion checks of phases 2 and 3, every frame from construction until each has fired.
    void continue_check_Phase_one();
    void continue_check_Nail_texture();
    // Random praise voices; they play whatever the sound switch says.
    void phase3_AppreciationSound();
    void NailColor_Appreciation_Sound();

public:
    Common_Bg_View() = default;

private:
    void startCompletionChecks();
    void stampNailTattoo(int nail);
    void paintNail(int nail);
    void pinchLegTattoo(const eng::TouchSet& touches);
    void turnLegTattoo(const eng::TouchSet& touches);
    bool phaseTwoComplete() const;
    bool phaseThreeComplete() const;

    void buildMarks();
    void buildNails();
    // Nail n in `picture`, with its two hidden or kept overlays; `freshOverlays` is the shape
    // change's variant (half-nail texture item 1, both hidden).
    void addNail(int nail, const std::string& picture, int zOrder, bool freshOverlays);
    void buildLegDecorations();
    void replacePaintStick(eng::Vec2 parkedAt);
};
