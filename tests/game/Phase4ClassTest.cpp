// The dress-up room as the player meets it: the buttons slide in, a category button opens its
// chooser, a tapped item goes on the kitten (or comes off) a second later with praise and a burst,
// the level button pulses once every category has had a choice, the outfit stays for the next
// visit, and the sound switch silences what it should and nothing more.
#include "Phase4Fixture.h"

#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "levelScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using eng::Vec2;
using phase4_testing::Phase4Test;

const char* const kPraise[] = {"fantastic .mp3", "looks so cool .mp3", "good choice .mp3"};

struct Category {
    const char* name;
    ChooserCategory chooser;
    bool GameState::*worn;
    int GameState::*selection;
    eng::Sprite* Phase4Class::*sprite;
    const char* picture; // on the kitten, "%d" for the item
    int wearable;        // an item that is put on
    int takeOff;         // the item that takes it off
    Vec2 burst;          // authored
};

const Category kCategories[Phase4Class::kCategoryCount] = {
    {"dress",
     ChooserCategory::DressScreen,
     &GameState::DressMaintain,
     &GameState::dressTag_Select,
     &Phase4Class::dressSprite,
     "char_Dress_Screen1_%d.png",
     9,
     10,
     {511, 398}},
    {"cap",
     ChooserCategory::CapScreen,
     &GameState::CapMaintain,
     &GameState::capTag_Select,
     &Phase4Class::capSprite,
     "char_Cap_Screen%d.png",
     4,
     10,
     {457, 657}},
    {"glasses",
     ChooserCategory::GlassScreen,
     &GameState::GlassMaintain,
     &GameState::glassTag_Select,
     &Phase4Class::glassesSprite,
     "char_Glass_Screen%d.png",
     6,
     7,
     {468, 555}},
    {"necklace",
     ChooserCategory::BeltScreen,
     &GameState::BeltMaintain,
     &GameState::beltTag_Select,
     &Phase4Class::beltSprite,
     "char_Belt_Screen%d.png",
     7,
     9,
     {478, 427}},
    {"shoes",
     ChooserCategory::ShoesScreen,
     &GameState::ShoesMaintain,
     &GameState::shoesTag_Select,
     &Phase4Class::shoesSprite,
     "char_Shoes_Screen%d.png",
     8,
     9,
     {487, 292}},
};
constexpr int kNecklace = 3;

std::string numbered(const char* pattern, int n) {
    std::string name = pattern;
    name.replace(name.find("%d"), 2, std::to_string(n));
    return name;
}

class Phase4FlowTest : public Phase4Test {
protected:
    // Enters the room and waits until the five buttons have slid in (the last one lands 1.9 s
    // after the build).
    Phase4Class& enterAndWaitForButtons() {
        Phase4Class& room = enterPhase4();
        harness().advance(2.0);
        return room;
    }

    // Taps a category button and waits until its chooser has grown to full size.
    CommonPopup& openCategory(Phase4Class& room, int index) {
        CommonPopup* prepared = gameState.common_Popup;
        if (!prepared) throw std::runtime_error("no prepared chooser");
        tapNode(room.toolButtons[index]);
        harness().advance(1.3);
        return *prepared;
    }

    eng::MenuItemImage& itemButton(CommonPopup& popup, int index, int item) {
        auto& buttons = popup.itemButtons[static_cast<int>(kCategories[index].chooser)];
        if (item >= int(buttons.size()) || !buttons[item])
            throw std::runtime_error("no such item in the chooser");
        return *buttons[item];
    }

    // Opens the category, taps the item and waits the second until it is applied.
    void choose(Phase4Class& room, int index, int item) {
        CommonPopup& popup = openCategory(room, index);
        tapNode(&itemButton(popup, index, item));
        harness().advance(1.0);
    }

    int praiseCount() {
        int count = 0;
        for (const char* voice : kPraise)
            count += harness().audio().effectCount(voice);
        return count;
    }
    int burstCount() { return harness().audio().effectCount("particle 1.mp3"); }
    bool musicStarted() {
        for (const auto& event : harness().audio().events())
            if (event.kind == eng::RecordingAudioBackend::Kind::MusicStarted) return true;
        return false;
    }
};

TEST_F(Phase4FlowTest, RoomOpensWithMusicVoiceAndButtonsSlidingIn) {
    harness().host().clear();
    Phase4Class& room = enterPhase4();
    const auto calls = harness().host().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "hideMore"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "sendScreen:Pawvella_Phase4Class"), calls.end());
    ASSERT_FALSE(harness().audio().events().empty());
    EXPECT_EQ(eng::AudioEngine::instance().currentMusic(), "MAIN SCREEN.mp3");
    harness().advance(0.7 - 2.0 / 60);
    EXPECT_EQ(harness().audio().effectCount("it's time for dress up.mp3"), 0);
    harness().frame();
    EXPECT_EQ(harness().audio().effectCount("it's time for dress up.mp3"), 1);

    const float column[] = {925, 747, 576, 399, 220};
    for (int i = 0; i < Phase4Class::kCategoryCount; ++i)
        EXPECT_LT(room.toolMenus[i]->getPositionX(), 0) << "button " << i + 1 << " waits off screen";
    harness().advance(1.3); // 2.0 s after the build every button stands in the column
    for (int i = 0; i < Phase4Class::kCategoryCount; ++i) {
        EXPECT_NEAR(room.toolMenus[i]->getPositionX(), 118 * sx(), 1e-3f);
        EXPECT_NEAR(room.toolMenus[i]->getPositionY(), column[i] * sy(), 1e-3f);
        EXPECT_TRUE(room.toolButtons[i]->isEnabled());
    }
    EXPECT_EQ(room.settingPanel->getPosition(), Vec2(20000, 20000)); // parked, never shown
    EXPECT_EQ(room.levelItem->getTag(), 1001);
    EXPECT_FLOAT_EQ(room.levelItem->getScale(), S());
    EXPECT_NEAR(centreOf(room.levelItem).x, 690 * sx(), 1e-2f);
    EXPECT_NEAR(centreOf(room.levelItem).y, 950 * sy(), 1e-2f);
}

TEST_F(Phase4FlowTest, EveryCategoryPutsOnWithPraiseAndTakesOffQuietly) {
    for (int index = 0; index < Phase4Class::kCategoryCount; ++index) {
        const Category& category = kCategories[index];
        SCOPED_TRACE(category.name);
        resetGameState();
        Phase4Class& room = enterAndWaitForButtons();
        eng::Sprite* sprite = room.*category.sprite;

        CommonPopup& popup = openCategory(room, index);
        EXPECT_FALSE(room.toolButtons[index]->isEnabled()); // no second chooser while this one is up
        const int praiseBefore = praiseCount(), burstsBefore = burstCount();
        tapNode(&itemButton(popup, index, category.wearable));
        harness().advance(1.0 - 1.0 / 60);
        EXPECT_FALSE(sprite->isVisible()) << "applied before a second had passed";
        harness().frame();
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_EQ(pictureOf(sprite), numbered(category.picture, category.wearable));
        EXPECT_TRUE(gameState.*category.worn);
        EXPECT_TRUE(room.categoryDone[index]);
        EXPECT_TRUE(room.toolButtons[index]->isEnabled());
        EXPECT_EQ(praiseCount(), praiseBefore + 1);
        if (index == kNecklace) {
            EXPECT_FALSE(room.defaultBeltSprite->isVisible());
        }
        harness().advance(0.3); // the burst follows 0.3 s later, where the item sits, as the chooser shrinks
        EXPECT_EQ(burstCount(), burstsBefore + 1);
        EXPECT_EQ(room.particles->burstPoint(), authored(category.burst.x, category.burst.y));
        EXPECT_FLOAT_EQ(popup.getScale(), 0);

        choose(room, index, category.takeOff);
        harness().advance(0.5);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_FALSE(gameState.*category.worn);
        EXPECT_EQ(gameState.*category.selection, category.takeOff);
        EXPECT_EQ(praiseCount(), praiseBefore + 1) << "taking off is not praised";
        EXPECT_EQ(burstCount(), burstsBefore + 1) << "taking off fires no burst";
        if (index == kNecklace) {
            EXPECT_TRUE(room.defaultBeltSprite->isVisible());
        }
    }
}

TEST_F(Phase4FlowTest, NecklaceEightBringsBackTheDefaultAndNineDoesTooWithoutPraise) {
    Phase4Class& room = enterAndWaitForButtons();
    choose(room, kNecklace, 3);
    EXPECT_TRUE(room.beltSprite->isVisible());
    EXPECT_EQ(pictureOf(room.beltSprite), "char_Belt_Screen3.png");
    EXPECT_FALSE(room.defaultBeltSprite->isVisible());

    int praise = praiseCount(), bursts = burstCount();
    harness().advance(0.5);
    bursts = burstCount();
    choose(room, kNecklace, 8);
    EXPECT_TRUE(room.defaultBeltSprite->isVisible());
    EXPECT_FALSE(room.beltSprite->isVisible());
    EXPECT_FALSE(gameState.BeltMaintain);
    EXPECT_EQ(praiseCount(), praise + 1);
    harness().advance(0.5);
    EXPECT_EQ(burstCount(), bursts + 1);
    EXPECT_EQ(room.particles->burstPoint(), authored(478, 427));

    choose(room, kNecklace, 3);
    harness().advance(0.5);
    praise = praiseCount(), bursts = burstCount();
    choose(room, kNecklace, 9);
    harness().advance(0.5);
    EXPECT_TRUE(room.defaultBeltSprite->isVisible());
    EXPECT_FALSE(room.beltSprite->isVisible());
    EXPECT_FALSE(gameState.BeltMaintain);
    EXPECT_EQ(praiseCount(), praise);
    EXPECT_EQ(burstCount(), bursts);

    // The next visit shows only the kitten's own necklace.
    Phase4Class& again = enterPhase4();
    EXPECT_TRUE(again.defaultBeltSprite->isVisible());
    EXPECT_FALSE(again.beltSprite->isVisible());
}

TEST_F(Phase4FlowTest, ClosingAChooserWithoutAPickChangesNothingNowOrOnTheNextVisit) {
    Phase4Class& room = enterAndWaitForButtons();
    choose(room, 1, 4);
    harness().advance(0.5);
    CommonPopup& popup = openCategory(room, 1);
    EXPECT_FALSE(room.toolButtons[0]->isEnabled());
    tapNode(popup.closeItem);
    harness().advance(0.5);
    for (eng::MenuItemImage* button : room.toolButtons)
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(pictureOf(room.capSprite), "char_Cap_Screen4.png");
    EXPECT_FALSE(room.categoryDone[0]);
}

// Building the chooser runs the cap number up to its last item (the take-off item); however the
// room is left without a pick, the kept cap's number is put back, so the next visit shows it.
TEST_F(Phase4FlowTest, AChooserLeftWithoutAPickKeepsTheWornCapOnEveryWayOut) {
    struct WayOut {
        const char* name;
        double openFor; // seconds after the press
        bool close, back, level;
    };
    for (const WayOut& way : {WayOut{"close button", 1.3, true, false, false},
                              WayOut{"back key while open", 1.3, false, true, false},
                              WayOut{"back key while growing", 0.5, false, true, false},
                              WayOut{"level button while growing", 0.5, false, false, true}}) {
        SCOPED_TRACE(way.name);
        resetGameState();
        Phase4Class& room = enterAndWaitForButtons();
        choose(room, 1, 4);
        harness().advance(0.5);
        CommonPopup* popup = gameState.common_Popup;
        tapNode(room.toolButtons[1]);
        harness().advance(way.openFor);
        EXPECT_EQ(gameState.capTag_Select, 10);
        if (way.close) tapNode(popup->closeItem);
        if (way.back) harness().pressBack();
        if (way.level) tapNode(room.levelItem);
        harness().advance(0.5);
        EXPECT_EQ(gameState.capTag_Select, 4);
        Phase4Class& again = enterPhase4();
        EXPECT_TRUE(again.capSprite->isVisible());
        EXPECT_EQ(pictureOf(again.capSprite), "char_Cap_Screen4.png");
    }
}

// A cap tapped and the room left before the second in which it is put on: the pick counts, as a
// tapped anklet or nail shape does, and the next visit shows it (or no cap, for the take-off
// item), with no praise heard on the way out.
TEST_F(Phase4FlowTest, APickStillBeingPutOnWhenTheRoomIsLeftIsWornOnTheNextVisit) {
    const struct {
        const char* name;
        int wornBefore; // 0: none
        int picked;
        bool wornAfter;
    } cases[] = {
        {"a first cap", 0, 6, true}, {"another cap", 4, 6, true}, {"the take-off item", 4, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState();
        Phase4Class& room = enterAndWaitForButtons();
        if (c.wornBefore) choose(room, 1, c.wornBefore);
        harness().advance(0.5);
        CommonPopup& popup = openCategory(room, 1);
        tapNode(&itemButton(popup, 1, c.picked));
        harness().advance(0.2);
        const int praised = praiseCount();
        harness().pressBack();
        harness().advance(1.0);
        EXPECT_EQ(praiseCount(), praised);
        EXPECT_EQ(gameState.CapMaintain, c.wornAfter);
        Phase4Class& again = enterPhase4();
        EXPECT_EQ(again.capSprite->isVisible(), c.wornAfter);
        if (c.wornAfter) {
            EXPECT_EQ(pictureOf(again.capSprite), numbered("char_Cap_Screen%d.png", c.picked));
        }
    }
}

TEST_F(Phase4FlowTest, TwoQuickTapsGiveOneChangeWithTheItemTappedLast) {
    Phase4Class& room = enterAndWaitForButtons();
    CommonPopup& popup = openCategory(room, 0);
    tapNode(&itemButton(popup, 0, 2));
    harness().advance(0.5);
    tapNode(&itemButton(popup, 0, 5));
    harness().advance(0.5 - 2.0 / 60); // 1.0 s after the first tap
    EXPECT_TRUE(room.dressSprite->isVisible());
    EXPECT_EQ(pictureOf(room.dressSprite), "char_Dress_Screen1_5.png");
    harness().advance(2.0);
    EXPECT_EQ(praiseCount(), 1);
    EXPECT_EQ(burstCount(), 1);
    EXPECT_EQ(pictureOf(room.dressSprite), "char_Dress_Screen1_5.png");
}

TEST_F(Phase4FlowTest, LevelButtonPulsesOnceEveryCategoryHasHadAChoiceInAnyOrder) {
    struct Pick {
        int category;
        bool takeOff;
    };
    const std::vector<Pick> orders[] = {
        {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}},
        // Out of order, with take-offs counting as choices and a category chosen twice.
        {{4, true}, {2, false}, {2, true}, {0, true}, {3, false}, {1, true}},
    };
    for (const auto& order : orders) {
        resetGameState();
        Phase4Class& room = enterAndWaitForButtons();
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(room.levelItem->getNumberOfRunningActions(), 0u) << "pulsing after " << i << " picks";
            const Category& category = kCategories[order[i].category];
            choose(room, order[i].category, order[i].takeOff ? category.takeOff : category.wearable);
            harness().advance(0.3);
        }
        EXPECT_EQ(room.levelItem->getNumberOfRunningActions(), 1u);
        EXPECT_FALSE(room.categoryDone[0]); // the dress entry is opened again for a further pulse
        // 1 s after the pulse started the button is 5 % of S larger, and back after another second.
        harness().advance(0.7);
        EXPECT_NEAR(room.levelItem->getScale(), 1.05f * S(), 1e-3f);
        harness().advance(1.0);
        EXPECT_NEAR(room.levelItem->getScale(), S(), 1e-3f);
    }
}

TEST_F(Phase4FlowTest, OutfitStaysForTheNextVisit) {
    Phase4Class& room = enterAndWaitForButtons();
    const int items[] = {3, 9, 2, 5, 1};
    for (int index = 0; index < Phase4Class::kCategoryCount; ++index) {
        choose(room, index, items[index]);
        harness().advance(0.3);
    }
    tapNode(room.levelItem);
    harness().frame();
    EXPECT_NE(harness().screen<levelScreen>(), nullptr) << "the level button leads to the level screen";

    Phase4Class& again = enterPhase4();
    for (int index = 0; index < Phase4Class::kCategoryCount; ++index) {
        const Category& category = kCategories[index];
        eng::Sprite* sprite = again.*category.sprite;
        EXPECT_TRUE(sprite->isVisible()) << category.name;
        EXPECT_EQ(pictureOf(sprite), numbered(category.picture, items[index]));
    }
    // The kitten's own collar is shown again, drawn over the necklace (whose picture carries the
    // same collar, so she looks as she did).
    EXPECT_TRUE(again.defaultBeltSprite->isVisible());
    EXPECT_EQ(again.defaultBeltSprite->getParent(), again.beltSprite->getParent());
    EXPECT_EQ(again.defaultBeltSprite->getZOrder(), again.beltSprite->getZOrder());
}

TEST_F(Phase4FlowTest, SoundOffSilencesMusicVoiceAndClicksButNotPraiseOrTheLevelButton) {
    gameState.isSoundOn = false;
    Phase4Class& room = enterAndWaitForButtons();
    EXPECT_FALSE(musicStarted());
    EXPECT_EQ(harness().audio().effectCount("it's time for dress up.mp3"), 0);

    choose(room, 1, 4);
    EXPECT_EQ(harness().audio().effectCount("Other button.mp3"), 0)
        << "category and item clicks follow the switch";
    EXPECT_EQ(harness().audio().effectCount("now choose the hat for tibbet .mp3"), 0);
    EXPECT_EQ(praiseCount(), 1);
    harness().advance(0.5);
    EXPECT_EQ(burstCount(), 1);

    tapNode(room.levelItem);
    EXPECT_EQ(harness().audio().effectCount("Other button.mp3"), 1);
    harness().frame();
    EXPECT_NE(harness().screen<levelScreen>(), nullptr);
}

TEST_F(Phase4FlowTest, BackKeyLeavesAtOnceEvenWithAChooserOpenAndPlaysNothing) {
    Phase4Class& room = enterAndWaitForButtons();
    openCategory(room, 2);
    harness().audio().clear();
    harness().pressBack();
    harness().frame();
    EXPECT_NE(harness().screen<levelScreen>(), nullptr);
    for (const auto& event : harness().audio().events())
        EXPECT_NE(event.kind, eng::RecordingAudioBackend::Kind::EffectStarted) << event.file;
}

TEST_F(Phase4FlowTest, PraiseVoiceFollowsTheDrawInThreeBands) {
    // r = draw mod 10: 0 to 3 "fantastic", 4 to 6 "looks so cool", 7 to 9 "good choice".
    const int band[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
    Phase4Class& room = enterAndWaitForButtons();
    harness().frames(60); // 181 frames: just after the clock's first tick
    // Each pick takes one 3 s round (180 frames) of the kitten's expression clock, which ticks at
    // its end, so no expression draws a number between the steering and the praise.
    for (int r = 0; r < 10; ++r) {
        harness().frames(12);
        CommonPopup& popup = openCategory(room, 0); // 2 + 78 frames
        tapNode(&itemButton(popup, 0, 1 + r % 9));  // 2 frames
        harness().frames(59);
        harness().audio().clear();
        steerRandom({{10, uint32_t(r)}});
        harness().frame(); // the pick is applied
        EXPECT_EQ(harness().audio().effectCount(kPraise[band[r]]), 1) << "r = " << r;
        harness().frames(180 - 154);
    }
}

} // namespace
