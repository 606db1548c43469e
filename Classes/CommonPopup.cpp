#include "CommonPopup.h"

#include "Common_Bg_View.h"
#include "GameState.h"
#include "Layout.h"
#include "NailModel.h"
#include "ParticleSetup.h"
#include "Phase2Class.h"
#include "Phase3Class.h"

using eng::Vec2;

namespace {

// "Nail_Color%d.png" with 5 gives "Nail_Color5.png".
std::string numbered(std::string pattern, int n) {
    // The first "%d" is replaced and a pattern without one comes back unchanged.
    if (size_t at = pattern.find("%d"); at != std::string::npos) pattern.replace(at, 2, std::to_string(n));
    return pattern;
}

// The switch is read at each call, so turning the sound off silences the next effect without
// further bookkeeping.
void playIfSoundOn(const char* file) {
    if (gameState.isSoundOn) eng::AudioEngine::instance().playEffect(file);
}

// Picking a paint item switches the paw view's painting to that mode alone, forgets the nail
// tattoo and lets every nail be rewarded again for its first paint.
void choosePaintMode(bool GameState::*mode) {
    // The mode is passed as a pointer to one of the four flags listed below. Comparing each with
    // it raises that flag and lowers the other three in one pass, so two paint modes cannot be on
    // together.
    GameState& g = gameState;
    for (bool GameState::*m : {&GameState::isNail_ColorChangeDone, &GameState::isNail_TextureSelect,
                               &GameState::isHalfNail_TextureSelect, &GameState::isNail_ArtTextureChangeDone})
        g.*m = m == mode;
    g.NailTattoMaintain = false;
}

// What a tap on item t of a category writes into the game state, besides its selection.
void recordChoice(ChooserCategory category) {
    // This runs at the tap, not when the item is applied, because the apply methods read these
    // flags a second later.
    GameState& g = gameState;
    switch (category) {
    case ChooserCategory::NailShape:
        // bringPaintStick reads this flag: once a shape has been picked it no longer calls
        // nail_TextureAction.
        g.isNail_ShapeChangeDone = true;
        g.isTattoNailChange = false;
        break;
    case ChooserCategory::NailColor:
        choosePaintMode(&GameState::isNail_ColorChangeDone);
        g.isTattoNailChange = false;
        g.particle_ColorStop = g.particle_ColorStop1 = g.particle_ColorStop2 = g.particle_ColorStop3 = false;
        break;
    case ChooserCategory::NailTexture:
        choosePaintMode(&GameState::isNail_TextureSelect);
        g.isTattoNailChange = false;
        g.particle_TextureStop = g.particle_TextureStop1 = g.particle_TextureStop2 = g.particle_TextureStop3 =
            false;
        break;
    case ChooserCategory::HalfNailTexture:
        choosePaintMode(&GameState::isHalfNail_TextureSelect);
        g.isTattoNailChange = false;
        g.particle_halfTextureStop = g.particle_halfTextureStop1 = g.particle_halfTextureStop2 =
            g.particle_halfTextureStop3 = false;
        break;
    case ChooserCategory::NailArtTexture:
        // A nail tattoo chosen before stays in stamp mode.
        choosePaintMode(&GameState::isNail_ArtTextureChangeDone);
        g.particle_ArtTextureStop = g.particle_ArtTextureStop1 = g.particle_ArtTextureStop2 =
            g.particle_ArtTextureStop3 = false;
        break;
    case ChooserCategory::TattoNail:
        // Both tattoo flags go up together but come down differently. A colour, texture or
        // half-nail pick lowers both, an art pick lowers just NailTattoMaintain, and a shape pick
        // lowers just isTattoNailChange.
        g.NailTattoMaintain = true;
        g.isTattoNailChange = true;
        g.tatto_SoundStop = g.tatto_SoundStop1 = g.tatto_SoundStop2 = g.tatto_SoundStop3 = false;
        break;
    case ChooserCategory::AnkletOnLeg:
        g.AnkletMaintain = true;
        break;
    case ChooserCategory::TattoOnLeg:
        g.TattoMaintain = true;
        break;
    default: // the dress-up categories: the outfit change does the rest
        break;
    }
}

// ---- Item layouts: item n stands at point n - 1
constexpr Vec2 kLayoutA[] = {{450, 642}, {274, 597}, {404, 442}, {577, 526},
                             {348, 265}, {522, 309}, {218, 363}};
// Four rows of four, filled right to left and top to bottom.
constexpr Vec2 kLayoutB[] = {{612, 648}, {463, 649}, {319, 649}, {173, 642}, {616, 515}, {471, 508},
                             {324, 502}, {177, 492}, {627, 372}, {484, 365}, {336, 356}, {190, 349},
                             {632, 230}, {489, 221}, {334, 219}, {197, 216}};
// Shared by the half-nail textures and the nail art, which have ten items each, so moving a point
// moves an item in both choosers.
constexpr Vec2 kLayoutC[] = {{327, 691}, {561, 676}, {201, 536}, {416, 545}, {606, 519},
                             {289, 420}, {480, 401}, {219, 250}, {380, 254}, {574, 266}};
constexpr Vec2 kLayoutD[] = {{385, 690}, {561, 676}, {201, 536}, {416, 545}, {606, 519}, {221, 403},
                             {405, 412}, {219, 250}, {380, 254}, {574, 266}, {182, 681}, {597, 404}};
constexpr Vec2 kLayoutE[] = {{281, 681}, {561, 542}, {271, 431}, {557, 340}, {306, 225}};
// In the dress-up layouts the last item (take off) stands alone above the others.
constexpr Vec2 kLayoutF[] = {{384, 689}, {561, 688}, {192, 688}, {199, 494}, {201, 264},
                             {405, 260}, {584, 268}, {570, 492}, {383, 483}, {383, 850}};
constexpr Vec2 kLayoutG[] = {{572, 497}, {561, 688}, {256, 666}, {273, 464},
                             {587, 280}, {302, 245}, {383, 850}};
constexpr Vec2 kLayoutH[] = {{220, 683}, {416, 587}, {598, 687}, {217, 455}, {618, 462},
                             {413, 354}, {226, 217}, {594, 245}, {383, 850}};
constexpr Vec2 kLayoutJ[] = {{220, 683}, {223, 535}, {503, 674}, {223, 370}, {509, 532},
                             {514, 371}, {226, 217}, {520, 225}, {383, 850}};

using C = ChooserCategory;
using G = GameState;

// Rows must stand in the order of the ChooserCategory values, because chooserCategoryInfo uses the
// value as an index. Each layout needs at least as many points as the row has items, since
// buildCategory reads point n - 1 without a bounds check. Spare points do no harm: the leg tattoos
// show nine items on the ten points of kLayoutF, so the lone point at (383, 850) stays unused
// there.
const ChooserCategoryInfo kCatalogue[kChooserCategoryCount] = {
    {C::NailShape, &G::phase2_NailShape, 7, "Nail_Shape%d.png", kLayoutA, "choose the nails.mp3",
     &G::nailShapeSound, &G::nailShape_Select, &CommonPopup::nail_ShapeChange, "nail_ShapeChange"},
    {C::NailColor, &G::phase2_NailColor, 16, "Nail_Color%d.png", kLayoutB, "apply the nail paint .mp3",
     &G::nailColorSound, &G::nailColor_Select, &CommonPopup::nail_colorStickAction, "nail_colorStickAction"},
    {C::NailTexture, &G::phase2_NailTexture, 7, "Nail_Texture%d.png", kLayoutA, "choose a nail design .mp3",
     &G::nailDesignSound, &G::nailTexture_Select, &CommonPopup::nail_colorStickAction,
     "nail_colorStickAction"},
    {C::HalfNailTexture, &G::phase2_HalfNailTexture, 10, "halfNail_%d.png", kLayoutC, nullptr, nullptr,
     &G::halfNailTexture_Select, &CommonPopup::nail_colorStickAction, "nail_colorStickAction"},
    {C::NailArtTexture, &G::phase3_NailArtTexture, 10, "NailArt_%d.png", kLayoutC,
     "choose the nail pattern .mp3", &G::nailArtSound, &G::nailArtTexture_Select,
     &CommonPopup::nail_colorStickAction, "nail_colorStickAction"},
    {C::TattoNail, &G::phase3_TattoNail, 12, "Tatto_OnNail%d.png", kLayoutD, "it's time for nail tattoo .mp3",
     &G::tattoOnNailSound, &G::tattoOnNail_Select, &CommonPopup::tatto_onNailChange, "tatto_onNailChange"},
    {C::AnkletOnLeg, &G::phase3_AnkletOnLeg, 5, "Anklet_%d.png", kLayoutE, "now select the anclat .mp3",
     &G::ankletSound, &G::ankletOnLeg_Select, &CommonPopup::anklet_onLegChange, "anklet_onLegChange"},
    {C::TattoOnLeg, &G::phase3_TattoOnLeg, 9, "Tatto_onLeg%d.png", kLayoutF,
     "let's choose the tatto for tibbet .mp3", &G::tattoOnLegSound, &G::tattoOnLeg_Select,
     &CommonPopup::tatto_onLegChange, "tatto_onLegChange"},
    {C::DressScreen, &G::phase4_DressScreen, 10, "Dress_Screen%d.png", kLayoutF,
     "select the dress for tibbet .mp3", &G::dressSound, &G::dressTag_Select, &CommonPopup::dressup_Change,
     "dressup_Change"},
    {C::CapScreen, &G::phase4_CapScreen, 10, "Cap_Screen%d.png", kLayoutF,
     "now choose the hat for tibbet .mp3", &G::capSound, &G::capTag_Select, &CommonPopup::dressup_Change,
     "dressup_Change"},
    {C::GlassScreen, &G::phase4_GlassScreen, 7, "Glass_Screen%d.png", kLayoutG,
     "now choose the glares for tibbet .mp3", &G::glassSound, &G::glassTag_Select,
     &CommonPopup::dressup_Change, "dressup_Change"},
    {C::BeltScreen, &G::phase4_BeltScreen, 9, "Belt_Screen%d.png", kLayoutH, "now choose the collor .mp3",
     &G::beltSound, &G::beltTag_Select, &CommonPopup::dressup_Change, "dressup_Change"},
    {C::ShoesScreen, &G::phase4_ShoesScreen, 9, "Shoes_Screen%d.png", kLayoutJ,
     "select the shoes for tibbet .mp3", &G::shoesSound, &G::shoesTag_Select, &CommonPopup::dressup_Change,
     "dressup_Change"},
};

} // namespace

// ---- Catalogue

std::span<const ChooserCategoryInfo> chooserCatalogue() {
    // The span refers to the static table itself, so it stays valid for the whole run and copies
    // nothing.
    return kCatalogue;
}

const ChooserCategoryInfo& chooserCategoryInfo(ChooserCategory category) {
    // No search and no range check: the category must be one of the real values, not a count or a
    // cast number.
    return kCatalogue[static_cast<int>(category)];
}

void selectChooserCategory(ChooserCategory category) {
    // Every row's flag is written, so raising the new category also lowers the one that was open
    // before.
    for (const ChooserCategoryInfo& info : kCatalogue)
        gameState.*info.flag = info.category == category;
}

const ChooserCategoryInfo* openChooserCategory() {
    // Null means no category has been selected; closePopup relies on that to leave the owner's
    // buttons alone.
    for (const ChooserCategoryInfo& info : kCatalogue)
        if (gameState.*info.flag) return &info;
    return nullptr;
}

// ---- Construction

bool CommonPopup::init() {
    if (!eng::Layer::init()) return false;
    // The popup's own touch callbacks do nothing; its buttons sit in menus of their own.
    setTouchEnabled(true);
    return true;
}

void CommonPopup::common_funCall() {
    // Expects the category flag to be set already; with no flag up, the window would hold just its
    // background and close button.
    const Layout layout;
    playIfSoundOn("open popUp window.mp3");

    auto onTap = [this](eng::MenuItem* item) { tool_MenuAction(item); };
    // The background is a menu item too, so a tap that misses the other buttons has a target here,
    // and tool_MenuAction then ignores it. It is added first, ahead of the close button and the
    // items that share its z-order.
    backgroundItem = eng::MenuItemImage::create("CommonPopupScreen.png", "CommonPopupScreen.png", onTap);
    backgroundItem->setScale(layout.sx, layout.sy);
    backgroundItem->setTag(kBackgroundTag);
    backgroundMenu = eng::Menu::create({backgroundItem});
    backgroundMenu->setPosition(layout.W * 0.5f, layout.H * 0.5f);
    addChild(backgroundMenu, 1000);

    closeItem =
        eng::MenuItemImage::create("Popup_Close_CommonPopup.png", "Popup_Close_CommonPopup.png", onTap);
    closeItem->setScale(layout.S);
    // This tag and the background's must differ from every item number, 1 to 16 at present,
    // because tool_MenuAction tests them before it looks for an item.
    closeItem->setTag(kCloseTag);
    closeMenu = eng::Menu::create({closeItem});
    closeMenu->setPosition(layout.point({690, 800}));
    addChild(closeMenu, 1000);

    for (const ChooserCategoryInfo& info : kCatalogue)
        if (gameState.*info.flag) buildCategory(info);
}

void CommonPopup::buildCategory(const ChooserCategoryInfo& info) {
    const Layout layout;
    // The voice is tested first because the half-nail row has null for both the voice and its
    // played flag, and a null member pointer must not be followed. With the sound off the flag
    // stays down, so the instruction is still heard the first time the chooser opens with sound
    // on.
    if (info.instructionVoice && gameState.isSoundOn && !(gameState.*info.voicePlayed)) {
        eng::AudioEngine::instance().playEffect(info.instructionVoice);
        gameState.*info.voicePlayed = true;
    }
    auto& buttons = itemButtons[static_cast<int>(info.category)];
    auto& menus = itemMenus[static_cast<int>(info.category)];
    // Saved before the loop below overwrites the selection. If item 2 of a ten-item category was
    // chosen earlier, 2 is kept here, the loop leaves 10, and closing without a pick puts 2 back.
    selectionsBeforeBuilding[static_cast<int>(info.category)] = gameState.*info.selection;
    // One slot more than there are items, with slot 0 left null, so an item's number is also its
    // index. A non-empty list later tells closePopup that this category was built.
    buttons.assign(info.itemCount + 1, nullptr);
    menus.assign(info.itemCount + 1, nullptr);
    for (int n = 1; n <= info.itemCount; ++n) {
        const std::string image = numbered(info.itemImage, n);
        auto* button =
            eng::MenuItemImage::create(image, image, [this](eng::MenuItem* item) { tool_MenuAction(item); });
        button->setScale(layout.sx, layout.sy);
        // The tag is the item's number: tapItem copies it straight into the selection field.
        button->setTag(n);
        // Left at N once the popup is built, until the player taps an item.
        gameState.*info.selection = n;
        auto* menu = eng::Menu::create({button});
        // Items count from 1 and layout points from 0, so item 1 takes the first point.
        menu->setPosition(layout.point(info.layout[n - 1]));
        addChild(menu, 1000);
        buttons[n] = button;
        menus[n] = menu;
    }
}

// ---- Opening

CommonPopup* CommonPopup::openCategory(eng::Node* scene, CommonPopup* prepared, ChooserCategory category,
                                       eng::Node* button, eng::Node* icon,
                                       const std::function<void()>& disable) {
    // At once, not next frame: a second category button pressed in between would open a second
    // chooser, and the one on top would apply the hidden one's item.
    disable();

    const Layout layout;
    const float S = layout.S;
    // The button shrinks to 95% and returns over one second. It is scaled evenly by S, while the
    // icon below uses separate horizontal and vertical factors, so each must end on its own
    // resting scale.
    button->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.5, S * 0.95f), eng::ScaleTo::create(0.5, S)}));
    icon->runAction(eng::Sequence::create({eng::ScaleTo::create(0.5, layout.sx * 0.95f, layout.sy * 0.95f),
                                           eng::ScaleTo::create(0.5, layout.sx, layout.sy)}));

    // Must come before common_funCall, which builds whatever category is flagged at that moment.
    selectChooserCategory(category);

    // Stopping the effects first silences an earlier instruction voice; done any later, it would
    // also cut off the click and the new instruction.
    eng::AudioEngine::instance().stopAllEffects();
    playIfSoundOn("Other button.mp3");

    // The window is filled at once but stays at scale 0 for one second, the length of the button's
    // pulse, and then grows to full size in 0.3 seconds.
    prepared->setScale(0);
    prepared->runAction(
        eng::Sequence::create({eng::DelayTime::create(1.0), eng::ScaleTo::create(0.3, 1.0f)}));
    prepared->common_funCall();

    // Each opening uses up the prepared popup, so an empty one is added to the scene for the next.
    // The caller must keep the returned pointer and pass it as `prepared` next time, or items
    // would be built into a used window.
    CommonPopup* next = CommonPopup::create();
    scene->addChild(next, 1000);
    return next;
}

// ---- Taps

void CommonPopup::tool_MenuAction(eng::MenuItem* item) {
    const int tag = item->getTag();
    // Any tap in the colour chooser forgets the default shape.
    if (gameState.phase2_NailColor) gameState.phase2_NailShapeDefault = false;

    // Closing is handled before the category rows, so it works whichever category is open.
    if (tag == kCloseTag) {
        closePopup();
        return;
    }
    if (tag == kBackgroundTag) return;
    // The tag is checked against the row's own item count, so a number beyond the open category's
    // items selects nothing.
    for (const ChooserCategoryInfo& info : kCatalogue)
        if (gameState.*info.flag && tag >= 1 && tag <= info.itemCount) tapItem(info, item);
}

void CommonPopup::tapItem(const ChooserCategoryInfo& info, eng::MenuItem* item) {
    const Layout layout;
    playIfSoundOn("Other button.mp3");
    gameState.*info.selection = item->getTag();
    itemPicked = true;
    pickedCategory = &info;
    recordChoice(info.category);

    item->runAction(eng::Sequence::create({eng::ScaleTo::create(0.3, layout.sx * 0.95f, layout.sy * 0.95f),
                                           eng::ScaleTo::create(0.3, layout.sx, layout.sy)}));
    // A second tap while the apply operation is pending adds nothing: the pending call keeps its
    // time and applies the item tapped last.
    if (info.apply) {
        pickPending = true;
        scheduleOnce(
            [this, apply = info.apply](float) {
                pickPending = false;
                (this->*apply)();
            },
            info.applyName, 1.0f);
    }
}

// ---- Closing

void CommonPopup::closePopup() {
    // A pick still waiting for its second is applied now. Left pending, it would run after the
    // tool buttons are enabled again, and if the same chooser were opened meanwhile it would apply
    // the number building had just run the selection up to (a stiletto shape turned into the last
    // shape, behind the open chooser).
    if (pickedCategory && pickedCategory->apply && isScheduled(pickedCategory->applyName)) {
        unschedule(pickedCategory->applyName);
        pickPending = false;
        (this->*pickedCategory->apply)();
    }
    restoreUnpickedSelections();
    gameState.phase2_NailShapeDefault = false;
    if (openChooserCategory())
        if (auto* owner = dynamic_cast<ChooserOwner*>(getParent())) owner->enableChooserButtons();
    playIfSoundOn("Other button.mp3");
    shrink();
}

// Building left every offered category's selection at its last item; without a pick the chooser
// changes nothing: a kept cap is not swapped for the take-off item, and the nails keep the shape
// they have. Done once, so a later pick in another chooser is never undone.
void CommonPopup::restoreUnpickedSelections() {
    if (itemPicked || selectionsRestored) return;
    selectionsRestored = true;
    for (const ChooserCategoryInfo& info : kCatalogue)
        if (!itemButtons[static_cast<int>(info.category)].empty())
            gameState.*info.selection = selectionsBeforeBuilding[static_cast<int>(info.category)];
}

void CommonPopup::onExit() {
    restoreUnpickedSelections();
    // A dress-up item tapped in the second before the room went away counts, as a tapped nail
    // shape or anklet does: the next visit wears it (or nothing, for the take-off item). Only
    // what is remembered is set; the room itself is going, so nothing is put on or praised.
    if (pickPending && pickedCategory && pickedCategory->apply == &CommonPopup::dressup_Change)
        keepDressupPick(*pickedCategory);
    pickPending = false;
    eng::Layer::onExit();
}

void CommonPopup::shrink() {
    // The popup is scaled away but remains a child of the scene, so an apply call still pending
    // after a quick close can find its parent.
    runAction(eng::ScaleTo::create(0.3, 0.0f));
}

// ---- Applying nail choices

Common_Bg_View* CommonPopup::ownerPawView() const {
    // The paw view is looked up through the parent at each call. Under any other parent the result
    // is null, and callers must test for it.
    if (auto* phase2 = dynamic_cast<Phase2Class*>(getParent())) return phase2->pawView;
    if (auto* phase3 = dynamic_cast<Phase3Class*>(getParent())) return phase3->pawView;
    return nullptr;
}

namespace {
// Does nothing under a parent of another class, so the apply methods can call it without checking
// which phase they are in; enablePhase3 works the same way.
void enablePhase2(eng::Node* parent) {
    if (auto* phase2 = dynamic_cast<Phase2Class*>(parent)) phase2->phase2_BtnEnable();
}
void enablePhase3(eng::Node* parent) {
    if (auto* phase3 = dynamic_cast<Phase3Class*>(parent)) phase3->phase3_btnEnable();
}
Vec2 stickOutOfSight() {
    // Moving the stick far to the right hides it without touching its visible flag, so a later
    // move back is enough to show it again. With a horizontal scale of 1 it stands at x = 300000.
    return {300000 * Layout().sx, 0};
}

// An anklet or a leg tattoo chosen in phase 3: the stick goes away and the picture shows on the
// leg, with a burst at `burstAt` (authored) and a word of praise.
void putOnLeg(eng::Node* parent, bool Common_Bg_View::*chosen, eng::Sprite* Common_Bg_View::*onLeg,
              const std::string& picture, Vec2 burstAt) {
    // The two member pointers name the flag and the sprite to change, which lets the anklet and
    // the leg tattoo share these steps. Without a phase 3 parent or its paw view nothing is
    // changed, and the caller still shrinks the window.
    auto* phase3 = dynamic_cast<Phase3Class*>(parent);
    if (!phase3 || !phase3->pawView) return;
    Common_Bg_View* pawView = phase3->pawView;
    pawView->paintStick->setPosition(stickOutOfSight());
    pawView->*chosen = true;
    (pawView->*onLeg)->setTexture(picture);
    (pawView->*onLeg)->setVisible(true);
    // The burst point is given in authored canvas units and converted here, so it stays on the leg
    // at any window size.
    phase3->particles->ResetParticle(false, Layout().point(burstAt), 0.3f);
    pawView->phase3_AppreciationSound();
}
} // namespace

void CommonPopup::nail_ShapeChange() {
    eng::logf(eng::LogLevel::Debug, "CommonPopup", "nail shape %d", gameState.nailShape_Select);
    // The buttons are enabled before the early return below, so they come back even when there is
    // no shape to apply.
    enablePhase2(getParent());
    Common_Bg_View* pawView = ownerPawView();
    if (!gameState.phase2_NailShape || !pawView) return;
    pawView->paintStick->setPosition(stickOutOfSight());
    if (gameState.nailShape_Select >= 1 && gameState.nailShape_Select <= 7) {
        // Cleared before the shape action starts, so the action already sees the nails as having
        // no finished texture.
        gameState.isNail_TextureChangeDone = false;
        pawView->nail_ShapeChangeAction();
    }
    shrink();
}

// Four categories share this method, and the raised category flag tells which one to serve. Each
// branch clears the done marks of its own kind of paint, so rewards for the other kinds are not
// reopened.
void CommonPopup::nail_colorStickAction() {
    GameState& g = gameState;
    Common_Bg_View* pawView = ownerPawView();
    // Both ends count: item 16 of 16 passes, while 0, meaning no item, does not bring the stick.
    auto inRange = [](int item, int last) { return item >= 1 && item <= last; };
    if (pawView) {
        // A new item lets every nail be rewarded again before the stick flies off.
        if (g.phase2_NailTexture) {
            pawView->patternDoneNails = {};
            enablePhase2(getParent());
            if (inRange(g.nailTexture_Select, 7)) bringPaintStick(pawView);
        }
        if (g.phase2_HalfNailTexture) {
            pawView->halfDoneNails = {};
            enablePhase2(getParent());
            if (inRange(g.halfNailTexture_Select, 10)) bringPaintStick(pawView);
        }
        if (g.phase3_NailArtTexture) {
            pawView->artDoneNails = {};
            // Nail art is chosen in phase 3, so its buttons belong to the phase 3 scene, unlike
            // those of the other three branches.
            enablePhase3(getParent());
            if (inRange(g.nailArtTexture_Select, 12)) bringPaintStick(pawView);
        }
        if (g.phase2_NailColor) {
            pawView->colourDoneNails = {};
            enablePhase2(getParent());
            if (inRange(g.nailColor_Select, 16)) bringPaintStick(pawView);
        }
    }
    // Outside the paw view test, so the window goes away even when there is nothing to paint on.
    shrink();
}

// The stick leaves to the right and slides back in to its waiting place beside the paw; which
// item it paints is decided by the choice and paint mode the tap recorded.
void CommonPopup::bringPaintStick(Common_Bg_View* pawView) {
    const Layout layout;
    // Called just while no nail shape has been picked; after a pick the nails keep what the shape
    // change gave them.
    if (!gameState.isNail_ShapeChangeDone) pawView->nail_TextureAction();
    eng::Sprite* stick = pawView->paintStick;
    // Both moves last half a second. From its waiting place at x = 630 the stick covers 29370
    // authored units each way, so it seems to vanish and then shoot back in, at the same height of
    // 617.
    stick->runAction(eng::Sequence::create({eng::MoveTo::create(0.5, layout.point({30000, 617})),
                                            eng::MoveTo::create(0.5, layout.point({630, 617}))}));
    // Moving does not make a hidden sprite appear, so the stick is shown explicitly.
    stick->setVisible(true);
}

// ---- Applying decorations

void CommonPopup::tatto_onNailChange() {
    enablePhase3(getParent());
    if (Common_Bg_View* pawView = ownerPawView()) {
        // The paint stick is put away because a nail tattoo is stamped, not painted.
        pawView->paintStick->setPosition(stickOutOfSight());
        // The popup just marks that a tattoo was chosen and changes no nail itself; which tattoo
        // it is stays in gameState.
        pawView->nailTattooChosen = true;
    }
    shrink();
}

void CommonPopup::anklet_onLegChange() {
    // putOnLeg does not enable the buttons, so this is done here, whether or not there is a leg to
    // decorate.
    enablePhase3(getParent());
    putOnLeg(getParent(), &Common_Bg_View::ankletChosen, &Common_Bg_View::anklet,
             NailModel::ankletPicture(gameState.ankletOnLeg_Select), {482, 794});
    shrink();
}

void CommonPopup::tatto_onLegChange() {
    enablePhase3(getParent());
    // The picture is worked out from the selection at this moment, so after two quick taps the
    // later tattoo is the one shown. Its burst is centred at authored height 500, against 794 for
    // the anklet.
    putOnLeg(getParent(), &Common_Bg_View::legTattooChosen, &Common_Bg_View::legTattoo,
             NailModel::legTattooPicture(gameState.tattoOnLeg_Select), {485, 500});
    shrink();
}
