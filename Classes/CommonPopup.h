// CommonPopup: the one item chooser of phases 2 to 4. A phase scene keeps a prepared, empty popup
// as a child; a category button raises that category's flag in the game state, asks the popup to
// build itself (`common_funCall`), lets it grow onto the screen and prepares the next one
// (`openCategory`). A tapped item is recorded in the game state and applied one second later by
// the category's apply operation, which works on the phase scene (the popup's parent) and its paw
// view or kitten, then shrinks the popup away. Depends on the engine, the game state and the
// phase scenes it serves.
#pragma once

#include "engine/Engine.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct GameState;

// The thirteen item categories, in catalogue order.
enum class ChooserCategory {
    NailShape,
    NailColor,
    NailTexture,
    HalfNailTexture,
    NailArtTexture,
    TattoNail,
    AnkletOnLeg,
    TattoOnLeg,
    DressScreen,
    CapScreen,
    GlassScreen,
    BeltScreen,
    ShoesScreen,
};
inline constexpr int kChooserCategoryCount = 13;

class CommonPopup;
class Common_Bg_View;

// One category of the catalogue: its flag, its items and where they stand, its instruction voice
// and the game state a tap writes.
struct ChooserCategoryInfo {
    ChooserCategory category;
    bool GameState::*flag;
    int itemCount;
    const char* itemImage;             // printf pattern filled with the item number 1 … N
    std::span<const eng::Vec2> layout; // authored point of item n at index n - 1
    const char* instructionVoice;      // null: the category has none
    bool GameState::*voicePlayed;      // null when there is no voice
    int GameState::*selection;
    // Run once, 1.0 s after a tap, on the popup. Null until the category's apply code exists.
    void (CommonPopup::*apply)();
    const char* applyName; // the scheduling key of `apply`
};

const ChooserCategoryInfo& chooserCategoryInfo(ChooserCategory category);
std::span<const ChooserCategoryInfo> chooserCatalogue();

// Raises the flag of `category` and lowers the twelve others.
void selectChooserCategory(ChooserCategory category);
// The category whose flag is up (the first in catalogue order), if any.
const ChooserCategoryInfo* openChooserCategory();

// What the popup needs from the phase scene it is a child of: the phase scenes implement it with
// their enable operation (`phase2_BtnEnable`, `phase3_btnEnable`, `phase4_btnEnable`).
class ChooserOwner {
public:
    virtual ~ChooserOwner() = default;
    // The chooser closed or applied a choice: the scene's category buttons react again.
    virtual void enableChooserButtons() = 0;
};

class CommonPopup : public eng::Layer {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kCloseTag = 1000;

    static CommonPopup* create() { return eng::createAutoreleased<CommonPopup>(); }
    bool init() override;

    // Plays the opening sound and builds the backdrop, the close button and the items of every
    // category whose flag is up. Called at most once per popup.
    void common_funCall();
    // Call-back of every button of the popup: close, backdrop or an item of the open category.
    void tool_MenuAction(eng::MenuItem* item);

    // The opening protocol every phase scene follows when one of its category buttons fires:
    // disables the scene's category buttons at once (`disable`), pulses the button and its icon,
    // raises the category flag, clicks, grows `prepared` after 1.0 s and builds it. Returns the
    // next prepared popup, already added to `scene` at z-order 1000; the scene keeps it for its
    // next press.
    static CommonPopup* openCategory(eng::Node* scene, CommonPopup* prepared, ChooserCategory category,
                                     eng::Node* button, eng::Node* icon,
                                     const std::function<void()>& disable);

    // Scales the popup to 0 in 0.3 s; its buttons can no longer be hit.
    void shrink();

    // ---- Apply operations, run once 1.0 s after a tap (a later tap in that second only changes
    // what they apply). Each re-enables the owner's buttons and shrinks the popup.
    // Phase 2: the paw view redraws its nails in the chosen shape.
    void nail_ShapeChange();
    // Phases 2 and 3: colour, pattern, half-nail texture or nail art; brings the paint stick in.
    void nail_colorStickAction();
    // Phase 3: the nail tattoo is stamped later by touching the nails; anklet and leg tattoo show
    // on the leg at once, with a burst and a praise voice.
    void tatto_onNailChange();
    void anklet_onLegChange();
    void tatto_onLegChange();
    // Apply operation of the five dress-up categories (CommonPopup_Dressup.cpp): puts the chosen
    // item on the kitten of the dress-up room, the popup's parent, or takes the worn one off.
    void dressup_Change();

    eng::MenuItemImage* backgroundItem = nullptr;
    eng::Menu* backgroundMenu = nullptr;
    eng::MenuItemImage* closeItem = nullptr;
    eng::Menu* closeMenu = nullptr;
    // Per category (catalogue order), indexed by item number 1 … N; entry 0 stays null. Empty for
    // every category that was not built.
    std::array<std::vector<eng::MenuItemImage*>, kChooserCategoryCount> itemButtons;
    std::array<std::vector<eng::Menu*>, kChooserCategoryCount> itemMenus;
    // What each built category's selection held before building overwrote it; put back when the
    // popup closes, or leaves the scene, without a pick.
    std::array<int, kChooserCategoryCount> selectionsBeforeBuilding{};
    bool itemPicked = false;
    bool selectionsRestored = false;

    // The scene is going away (back key, level button, settings panel) while this popup may still
    // be open or growing: an unpicked chooser leaves every selection as it found it.
    void onExit() override;

public:
    CommonPopup() = default;

private:
    Common_Bg_View* ownerPawView() const;
    void bringPaintStick(Common_Bg_View* pawView);
    void buildCategory(const ChooserCategoryInfo& info);
    void closePopup();
    void restoreUnpickedSelections();
    // What a dress-up pick of `info`'s category leaves for the next visit: whether an item is worn.
    static void keepDressupPick(const ChooserCategoryInfo& info);
    void tapItem(const ChooserCategoryInfo& info, eng::MenuItem* item);

    const ChooserCategoryInfo* pickedCategory = nullptr; // whose apply operation a tap scheduled
    bool pickPending = false;                            // a tapped item's apply operation has not run yet
};
