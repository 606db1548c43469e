// Applying a dress-up pick: one second after the player taps an item of a dress-up chooser, the
// chooser (a child of the dress-up room) puts the item on the kitten, or takes the worn one off,
// remembers it in the game state for the next visit, and praises the choice with a voice and a
// burst. Once all five categories have had a choice during the visit, the level button pulses.
#include "CommonPopup.h"

#include "GameState.h"
#include "Layout.h"
#include "ParticleSetup.h"
#include "Phase4Class.h"

#include <string>

namespace {

struct DressupCategory {
    bool GameState::*flag;
    int GameState::*selection;
    bool GameState::*worn;
    eng::Sprite* Phase4Class::*sprite;
    const char* picture;  // filled with the item number
    int lastWearable;     // items 1 … lastWearable are put on
    int defaultItem;      // the item that brings back the kitten's own necklace; 0: none
    int takeOffItem;      // the item that takes the worn one off
    eng::Vec2 burstPoint; // authored
};

// In the order of the room's buttons (tag 1 to 5).
const DressupCategory kDressupCategories[Phase4Class::kCategoryCount] = {
    {&GameState::phase4_DressScreen,
     &GameState::dressTag_Select,
     &GameState::DressMaintain,
     &Phase4Class::dressSprite,
     "char_Dress_Screen1_%d.png",
     9,
     0,
     10,
     {511, 398}},
    {&GameState::phase4_CapScreen,
     &GameState::capTag_Select,
     &GameState::CapMaintain,
     &Phase4Class::capSprite,
     "char_Cap_Screen%d.png",
     9,
     0,
     10,
     {457, 657}},
    {&GameState::phase4_GlassScreen,
     &GameState::glassTag_Select,
     &GameState::GlassMaintain,
     &Phase4Class::glassesSprite,
     "char_Glass_Screen%d.png",
     6,
     0,
     7,
     {468, 555}},
    {&GameState::phase4_BeltScreen,
     &GameState::beltTag_Select,
     &GameState::BeltMaintain,
     &Phase4Class::beltSprite,
     "char_Belt_Screen%d.png",
     7,
     8,
     9,
     {478, 427}},
    {&GameState::phase4_ShoesScreen,
     &GameState::shoesTag_Select,
     &GameState::ShoesMaintain,
     &Phase4Class::shoesSprite,
     "char_Shoes_Screen%d.png",
     8,
     0,
     9,
     {487, 292}},
};
constexpr int kNecklace = 3;
constexpr int kDress = 0;

// The picture name with the item number in place of its "%d".
std::string numbered(std::string pattern, int number) {
    if (size_t at = pattern.find("%d"); at != std::string::npos)
        pattern.replace(at, 2, std::to_string(number));
    return pattern;
}

void celebrate(Phase4Class& room, const DressupCategory& category) {
    room.phase4_AppreciationSound();
    if (room.particles) room.particles->ResetParticle(false, Layout().point(category.burstPoint), 0.3f);
}

} // namespace

void CommonPopup::keepDressupPick(const ChooserCategoryInfo& info) {
    GameState& g = gameState;
    for (const DressupCategory& category : kDressupCategories) {
        if (category.selection != info.selection) continue;
        const int item = g.*category.selection;
        if (item >= 1 && item <= category.lastWearable) g.*category.worn = true;
        if ((category.defaultItem != 0 && item == category.defaultItem) || item == category.takeOffItem)
            g.*category.worn = false;
    }
}

void CommonPopup::dressup_Change() {
    auto* room = dynamic_cast<Phase4Class*>(getParent());
    if (!room) return; // only the dress-up room opens these categories
    GameState& g = gameState;
    room->phase4_btnEnable();

    for (int index = 0; index < Phase4Class::kCategoryCount; ++index) {
        const DressupCategory& category = kDressupCategories[index];
        if (!(g.*category.flag)) continue;
        room->categoryDone[index] = true;
        const int item = g.*category.selection;
        eng::Sprite* sprite = room->*category.sprite;

        if (item >= 1 && item <= category.lastWearable) {
            g.*category.worn = true;
            sprite->setTexture(eng::TextureCache::instance().addImage(numbered(category.picture, item)));
            sprite->setVisible(true);
            if (index == kNecklace) room->defaultBeltSprite->setVisible(false);
            celebrate(*room, category);
        } else if (category.defaultItem != 0 && item == category.defaultItem) {
            room->defaultBeltSprite->setVisible(true);
            sprite->setVisible(false);
            g.*category.worn = false;
            celebrate(*room, category);
        } else if (item == category.takeOffItem) {
            g.*category.worn = false;
            sprite->setVisible(false);
            if (index == kNecklace) room->defaultBeltSprite->setVisible(true);
        }
        shrink();
        break; // the chooser shows one category only
    }

    bool allDone = true;
    for (bool done : room->categoryDone)
        allDone = allDone && done;
    if (allDone) {
        // Leaving the dress entry open lets a later dress start a further pulse.
        room->categoryDone[kDress] = false;
        const float base = room->levelItem->getScale();
        room->levelItem->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::ScaleTo::create(1.0, base + 0.05f * Layout().S),
            eng::ScaleTo::create(1.0, base),
        })));
    }
}
