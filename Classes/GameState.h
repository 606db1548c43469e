// The game's process-wide state: what must outlive a screen while the process lives (the sound
// switch, the language, progress through the phases, the look chosen for the kitten's nails and
// outfit, and one-shot flags). Screens read and write these directly. Nothing here is saved; the
// few values that survive a restart live in the settings store under the keys below.
#pragma once

#include <array>
#include <cstdint>

namespace eng {
class Node;
}
class LanguageSelection;
class CommonPopup;

// Settings keys.
inline constexpr const char* kCompletlevelKey = "Completlevel";
inline constexpr const char* kIsLocalAppLanguageKey = "IsLocalAppLanguage";
inline constexpr const char* kMyMultiLanguageIDKey = "MyMultiLanguageID";
inline constexpr const char* kScaleRatioKey = "Scale_Ratio";
inline constexpr const char* kAdGravityBottomKey = "Ad_Gravity_Bottom";
inline constexpr const char* kIsAdColonyAdAvailableKey = "isAdColonyAdAvailable";
// The title's sound switch, kept across runs (a parent who turned the sound off expects it off).
inline constexpr const char* kIsSoundOnKey = "IsSoundOn";

// Per-nail arrays have ten entries; nails 1 to 4 (left to right) use entries 1 to 4.
using NailInts = std::array<int, 10>;
using NailFlags = std::array<bool, 10>;

struct GameState {
    // ---- Sound, language and navigation
    bool isSoundOn = true;
    bool Is_Sound_On = true; // phase 1's opening voice is still to be played
    int LanguageID = 0;
    int var_multi_lang = 0;            // 1 while a language popup opened from the title or level screen is up
    LanguageSelection* lang = nullptr; // popup opened on the level screen
    LanguageSelection* lang1 = nullptr; // popup opened on the title screen
    bool Is_Main_Screen = false;
    float ScalePixels = 100.0f;
    // The shell's own bookkeeping: a view scale from the host arrived before any scene ran, and
    // is applied when the first scene becomes current.
    bool viewScaleWaitingForScene = false;

    // ---- Progress: which level buttons react
    bool phase1_Select = false;
    bool phase2_Select = false;
    bool phase3_Select = false;
    bool phase4_Select = false;

    // ---- Phase 1, paw care
    // The paw view is built without its thorns, dirt spots, wounds, dirt on the nails.
    bool injuryRemove = false;
    bool injuryRemove1 = false;
    bool injuryRemove2 = false;
    bool injuryRemove3 = false;
    // Steps done: thorns (plucker), wounds (tube), scrub (soap), shower, spray.
    bool Is_Tools_Completed_1 = false;
    bool Is_Tools_Completed_2 = false;
    bool Is_Tools_Completed_3 = false;
    bool Is_Tools_Completed_4 = false;
    bool Is_Tools_Completed_5 = false;
    bool Is_Panel_Done = false;
    bool Is_Plucker_State_1 = false;
    bool Is_Plucker_State = false;
    int Plucker_State_1 = 0; // +1 for each thorn put into the hand; 2 once the thorn step is done
    int Plucker_State_2 = 0; // wound step: 6 not done, 5 done
    int Plucker_State_3 = 0; // spray step: 1 done
    int Plucker_State_4 = 0; // shower step: 1 done

    // ---- Item chooser category (the last opened one stays set)
    bool phase2_NailShape = false;
    bool phase2_NailColor = false;
    bool phase2_NailTexture = false;
    bool phase2_HalfNailTexture = false;
    bool phase3_NailArtTexture = false;
    bool phase3_TattoNail = false;
    bool phase3_TattoOnLeg = false;
    bool phase3_AnkletOnLeg = false;
    bool phase4_DressScreen = false;
    bool phase4_CapScreen = false;
    bool phase4_GlassScreen = false;
    bool phase4_BeltScreen = false;
    bool phase4_ShoesScreen = false;
    bool phase2_NailShapeDefault = false;

    // ---- Current item per category (1-based)
    int nailShape_Select = 1;
    int nailColor_Select = 1;
    int nailTexture_Select = 1;
    int halfNailTexture_Select = 1;
    int nailArtTexture_Select = 1;
    int tattoOnNail_Select = 1;
    int tattoOnLeg_Select = 1;
    int ankletOnLeg_Select = 1;
    int dressTag_Select = 1;
    int capTag_Select = 1;
    int glassTag_Select = 1;
    int beltTag_Select = 1;
    int shoesTag_Select = 1;

    // ---- What each nail was painted with
    NailInts Nail_Color_Selected{};
    NailInts Nail_Design_Selected{};
    NailInts Half_Nail_Selected{};
    NailInts Nail_Art_Selected{};

    // ---- Keep-the-look flags: a scene built again shows the choice
    bool NailShapeMaintain = false;
    bool NailColorMaintain = false;  // nail 1
    bool NailColorMaintain1 = false; // nail 2
    bool NailColorMaintain2 = false; // nail 3
    bool NailColorMaintain3 = false; // nail 4
    NailFlags NailDesignMaintain{};
    NailFlags HalfNailMaintain{};
    NailFlags NailArtMaintain{};
    bool NailTattoMaintain = false;
    bool TattoMaintain = false;
    bool AnkletMaintain = false;
    bool DressMaintain = false;
    bool CapMaintain = false;
    bool GlassMaintain = false;
    bool BeltMaintain = false;
    bool ShoesMaintain = false;

    // ---- Painting mode and chooser protocol
    bool isNail_ColorChangeDone = false;
    bool isNail_TextureSelect = false;
    bool isHalfNail_TextureSelect = false;
    bool isNail_ArtTextureChangeDone = false;
    bool isTattoNailChange = false;
    bool isNail_ShapeChangeDone = false;
    bool isNail_TextureChangeDone = false; // cleared by the chooser before every shape change

    // ---- One-shot flags (nail 1, 2, 3, 4)
    bool particle_ColorStop = false, particle_ColorStop1 = false, particle_ColorStop2 = false,
         particle_ColorStop3 = false;
    bool particle_TextureStop = false, particle_TextureStop1 = false, particle_TextureStop2 = false,
         particle_TextureStop3 = false;
    bool particle_halfTextureStop = false, particle_halfTextureStop1 = false,
         particle_halfTextureStop2 = false, particle_halfTextureStop3 = false;
    bool particle_ArtTextureStop = false, particle_ArtTextureStop1 = false, particle_ArtTextureStop2 = false,
         particle_ArtTextureStop3 = false;
    bool tatto_SoundStop = false, tatto_SoundStop1 = false, tatto_SoundStop2 = false,
         tatto_SoundStop3 = false;
    // The instruction voice of each chooser category has been played.
    bool nailShapeSound = false;
    bool nailColorSound = false;
    bool nailDesignSound = false;
    bool nailArtSound = false;
    bool tattoOnNailSound = false;
    bool tattoOnLegSound = false;
    bool ankletSound = false;
    bool dressSound = false;
    bool capSound = false;
    bool glassSound = false;
    bool beltSound = false;
    bool shoesSound = false;

    // ---- Scene links and touch bookkeeping
    eng::Node* use_Common = nullptr;     // the scene that holds the paw view
    CommonPopup* common_Popup = nullptr; // the chooser phase 4 prepared last
    int Check_MultiTouch = 1;
};

// The one instance; every screen reads and writes it.
extern GameState gameState;

// Back to the values of a fresh process (tests use it between cases).
void resetGameState();

// Reset points shared by several screens.
// Clears the whole chosen look: outfit and nails (title play button, level screen back button).
void clearChosenLook();
// Clears only the nail part of the look (entering phase 1).
void clearNailLook();

// The game's one source of random numbers (praise voices, expressions, wobbles): a uniform 32-bit
// value. Tests seed it to make a run repeatable.
uint32_t gameRandom();
void seedGameRandom(uint32_t seed);
