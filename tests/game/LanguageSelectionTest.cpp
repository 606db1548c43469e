// The language popup: its two layouts, closing it, and picking a language from either screen.
#include "LanguageSelection.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include <algorithm>
#include <optional>

namespace screen_tests {
namespace {

// Drives the language popup with simulated touches, or builds it directly for pure layout checks,
// and compares positions, pictures, sounds, host calls and stored settings with fixed
// expectations. The two open helpers start a screen, tap its language button, keep that screen in
// a member and return the popup from the matching gameState pointer. Tests then clear recorded
// sounds or host calls, so that only what follows the opening is counted. The geometry helpers
// turn node boxes into finger positions, and a null or empty result from a helper has to be caught
// by an ASSERT before it is used.
class LanguageSelectionTest : public ScreenTest {
protected:
    // Opens the popup with a real tap on the title's language button.
    LanguageSelection* openOnTitle() {
        title = start<mainScreen_nail>();
        // Time has to pass before the button's position is read, because the tap is aimed at where
        // the button stands at that moment.
        harness().advance(0.7);
        Vec2 button = centreOf(title->languageButton);
        // The title tests a point 44 px below the finger, so the finger goes 44 px above the
        // button's centre to hit it.
        harness().tap({button.x, button.y + 44});
        harness().advance(0.6);
        return gameState.lang1;
    }
    LanguageSelection* openOnLevel() {
        level = start<levelScreen>();
        harness().advance(1.2);
        // Unlike the title, the level screen is tapped right on the button's centre, with no 44 px
        // shift.
        harness().tap(centreOf(level->languageButton));
        harness().advance(0.8);
        // The level screen's popup is held in lang, the title's in lang1; reading the wrong one
        // would not give the popup just opened.
        return gameState.lang;
    }
    // Where a popup item is on the window (the popup's menus sit at the popup's origin).
    static Vec2 onWindow(const eng::MenuItem* item) {
        // The bounding box is in the coordinates of the item's parent, so its centre must go
        // through the parent to become a window point.
        eng::Rect box = item->getBoundingBox();
        return item->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }

    // A finger position whose title probe (44 px lower) is inside `target` while the finger
    // itself is on none of the popup's buttons, only on its background.
    static std::optional<Vec2> backgroundSpotOver(const eng::Node* target, const LanguageSelection* popup) {
        // The box is used as window coordinates without conversion, so the target's parent must
        // sit unscaled at the window's origin.
        const eng::Rect box = target->getBoundingBox();
        // Tries a grid of nine by nine points, from a tenth to nine tenths of the box, lowest row
        // first, and returns the first that fits. Staying off the edges keeps the probe clearly
        // inside the target.
        for (float fy = 0.1f; fy < 1; fy += 0.1f) {
            for (float fx = 0.1f; fx < 1; fx += 0.1f) {
                // With a box from y 100 and 200 high, the first row puts the finger at 100 + 20 +
                // 44 = 164, so the title's probe lands at 120, inside the box.
                const Vec2 finger(box.minX() + fx * box.size.width, box.minY() + fy * box.size.height + 44);
                bool onButton = false;
                for (const eng::MenuItem* item : popup->languageItems)
                    onButton = onButton || onItem(item, finger);
                // Only the language items and the close item rule a point out; the frame and the
                // background are allowed under the finger.
                if (!onButton && !onItem(popup->closeItem, finger)) return finger;
            }
        }
        // Every grid point lay on a button. Callers assert on the result, since dereferencing an
        // empty optional is undefined.
        return std::nullopt;
    }
    static bool onItem(const eng::MenuItem* item, Vec2 finger) {
        return item->rect().containsPoint(item->getParent()->convertToNodeSpace(finger));
    }

    // Set by openOnTitle only. Once a language is picked a new title replaces this one, so from
    // then on the pointer serves for comparison and current() gives the screen to inspect.
    mainScreen_nail* title = nullptr;
    levelScreen* level = nullptr;
};

TEST_F(LanguageSelectionTest, PortraitLayout) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(1080, 1920);
    // The portrait canvas is 768 x 1024, so here ax is 1.40625, ay is 1.875 and their mean a is
    // 1.640625. Positions use ax and ay separately, while button pictures use one factor for both
    // axes.
    const float ax = 1080.0f / 768, ay = 1920.0f / 1024, a = (ax + ay) * 0.5f;
    clearHostCalls();
    LanguageSelection* popup = LanguageSelection::create();
    ASSERT_NE(popup, nullptr);
    // Building the popup is enough to send these two calls, in this order; no screen is running it
    // here.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"mainScreenFalse", "hideMore"}));
    EXPECT_FALSE(popup->isLandscape);

    EXPECT_EQ(pictureOf(popup->closeItem->getNormalImage()), "PopUp_Close.png");
    EXPECT_EQ(popup->closeItem->getPosition(), Vec2(675 * ax, 850 * ay));
    EXPECT_FLOAT_EQ(popup->closeItem->getScaleX(), a);
    EXPECT_EQ(popup->closeMenu->getZOrder(), 4);
    ASSERT_NE(popup->frameItem, nullptr);
    EXPECT_EQ(pictureOf(popup->frameItem->getNormalImage()), "PopUp_Box1.png");
    EXPECT_EQ(popup->frameMenu->getZOrder(), 2);
    EXPECT_EQ(popup->backgroundItem->getOpacity(), 200);
    EXPECT_FLOAT_EQ(popup->backgroundItem->getScaleX(), ax);
    EXPECT_FLOAT_EQ(popup->backgroundItem->getScaleY(), ay);
    EXPECT_EQ(popup->backgroundItem->getPosition(), Vec2(540, 960));

    // Three columns filled row by row: id 7 has 7 % 3 = 1 and 7 / 3 = 2, so it stands at canvas
    // point (380, 400). The eleven languages leave the last place of the fourth row empty.
    const float columns[] = {180, 380, 580}, rows[] = {740, 570, 400, 240};
    for (int id = 0; id < 11; ++id) {
        SCOPED_TRACE(id);
        eng::MenuItemImage* item = popup->languageItems[size_t(id)];
        EXPECT_EQ(item->getTag(), id);
        EXPECT_EQ(pictureOf(item->getNormalImage()), "Language_" + std::to_string(id) + ".png");
        EXPECT_EQ(item->getPosition(), Vec2(columns[id % 3] * ax, rows[id / 3] * ay));
        // On this tall window ax is the smaller factor, giving 1.40625 * 0.6 = 0.84375. The mean
        // would give about 0.98 and widen the buttons while the columns stay 200 * ax apart.
        EXPECT_FLOAT_EQ(item->getScaleX(), std::min(a, ax) * 0.6f) << "no wider than the columns allow";
        EXPECT_EQ(popup->languageMenus[size_t(id)]->getZOrder(), 5);
    }
}

// However tall the phone, the language buttons stand apart: no button's box reaches into another's,
// so a press on a button picks that language and no other.
TEST_F(LanguageSelectionTest, TheLanguageButtonsNeverOverlapOnAnyWindowShape) {
    REQUIRE_ASSET_PACK();
    const std::pair<float, float> windows[] = {{768, 1024}, {652, 870},   {1080, 1920}, {1080, 2340},
                                               {480, 1000}, {1440, 3200}, {1024, 768},  {2400, 1080}};
    for (const auto& [width, height] : windows) {
        SCOPED_TRACE(std::to_string(int(width)) + " x " + std::to_string(int(height)));
        // The size must be set before create(), as the layout is worked out from the window while
        // the popup is built.
        harness().setWindowSize(width, height);
        LanguageSelection* popup = LanguageSelection::create();
        ASSERT_NE(popup, nullptr);
        // Starting the inner loop at one + 1 compares each pair once, 55 pairs for eleven buttons,
        // and never a button with itself.
        for (size_t one = 0; one < popup->languageItems.size(); ++one)
            for (size_t other = one + 1; other < popup->languageItems.size(); ++other) {
                const eng::Rect a = popup->languageItems[one]->getBoundingBox();
                const eng::Rect b = popup->languageItems[other]->getBoundingBox();
                // Two boxes are apart if a gap exists along either axis; <= lets boxes that merely
                // share an edge pass.
                const bool apart = a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() ||
                                   b.maxY() <= a.minY();
                EXPECT_TRUE(apart) << "languages " << one << " and " << other << " overlap";
            }
    }
}

TEST_F(LanguageSelectionTest, LandscapeLayoutOnALandscapeWindow) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(1920, 1080);
    // The canvas is turned to 1024 x 768, so ax is now 1.875 and ay 1.40625, while the mean stays
    // 1.640625.
    const float ax = 1920.0f / 1024, ay = 1080.0f / 768, a = (ax + ay) * 0.5f;
    LanguageSelection* popup = openOnTitle();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isLandscape);
    EXPECT_EQ(popup->frameItem, nullptr);
    EXPECT_EQ(pictureOf(popup->closeItem->getNormalImage()), "PopUp_Close1.png");
    EXPECT_EQ(popup->closeItem->getPosition(), Vec2(815 * ax, 725 * ay));
    EXPECT_FLOAT_EQ(popup->closeItem->getScaleX(), a * 0.7f);
    // The landscape background doubles its dimming with a second picture at its own centre.
    ASSERT_FALSE(popup->backgroundItem->getChildren().empty());
    auto* second = dynamic_cast<eng::Sprite*>(popup->backgroundItem->getChildren().back());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pictureOf(second), "PopUp_Bg.png");
    EXPECT_EQ(second->getOpacity(), 200);

    const float columns[] = {310, 510, 710}, rows[] = {650, 510, 360, 200};
    for (int id = 0; id < 11; ++id) {
        eng::MenuItemImage* item = popup->languageItems[size_t(id)];
        EXPECT_EQ(item->getPosition(), Vec2(columns[id % 3] * ax, rows[id / 3] * ay)) << id;
        // There is no cap by ax as in portrait: on this window ax exceeds the mean, so the mean is
        // already the smaller factor.
        EXPECT_FLOAT_EQ(item->getScaleX(), a * 0.5f) << id;
    }

    // The dimmed background, at the popup's own scales, covers the whole window, so nothing below
    // reacts, not even at the sides where a picture of the portrait canvas would end.
    EXPECT_FLOAT_EQ(popup->backgroundItem->getScaleX(), ax);
    EXPECT_FLOAT_EQ(popup->backgroundItem->getScaleY(), ay);
    const eng::Rect dimmed = popup->backgroundItem->getBoundingBox();
    EXPECT_LE(dimmed.minX(), 0);
    EXPECT_LE(dimmed.minY(), 0);
    EXPECT_GE(dimmed.maxX(), 1920);
    EXPECT_GE(dimmed.maxY(), 1080);
    // The gear sits inside the panel menu, so its centre is converted through that menu to reach
    // the window. Had the tap got through the popup, the panel would open.
    harness().tap(title->panelMenu->convertToWorldSpace(centreOf(title->settingItem)));
    EXPECT_FALSE(title->isPanelOpen);

    // The landscape buttons work like the portrait ones.
    harness().tap(onWindow(popup->languageItems[4]));
    // The new title becomes the running screen only on the next frame, so current() is asked after
    // it.
    harness().frame();
    EXPECT_EQ(gameState.LanguageID, 4);
    mainScreen_nail* shown = current<mainScreen_nail>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pictureOf(shown->titlePicture), "Russian.png");
}

TEST_F(LanguageSelectionTest, ThePopupKeepsTouchesFromTheScreenBelow) {
    REQUIRE_ASSET_PACK();
    LanguageSelection* popup = openOnTitle();
    ASSERT_NE(popup, nullptr);
    audio().clear();
    std::optional<Vec2> onTitle = backgroundSpotOver(title->titlePicture, popup);
    std::optional<Vec2> onPlay = backgroundSpotOver(title->playButton, popup);
    ASSERT_TRUE(onTitle && onPlay) << "the popup's buttons cover the title's buttons";
    harness().tap(*onTitle);
    harness().advance(0.3);
    EXPECT_EQ(effectCount("pawvella.mp3"), 0);
    EXPECT_EQ(title->titlePicture->getRotation(), 0.0f);
    harness().tap(*onPlay);
    // Leaves time for a screen change to happen, so a play button that did react would show in the
    // next check.
    harness().advance(0.1);
    EXPECT_EQ(current<mainScreen_nail>(), title);
    EXPECT_TRUE(audio().events().empty());
}

// With one finger resting on the popup's background, further fingers reach nothing below it:
// not the title's gear (its panel and click), not the title picture (its wobble and jingle).
TEST_F(LanguageSelectionTest, NoNumberOfFingersReachesTheScreenBelow) {
    REQUIRE_ASSET_PACK();
    LanguageSelection* popup = openOnTitle();
    ASSERT_NE(popup, nullptr);
    std::optional<Vec2> onTitle = backgroundSpotOver(title->titlePicture, popup);
    ASSERT_TRUE(onTitle);
    const eng::Rect gearBox = title->settingItem->getBoundingBox();
    const Vec2 gear = title->settingItem->getParent()->convertToWorldSpace({gearBox.midX(), gearBox.midY()});
    // If the gear lay under the close button, the taps below would close the popup and the test
    // would prove nothing.
    ASSERT_FALSE(onItem(popup->closeItem, gear));
    audio().clear();

    // Finger 0 stays down until the end, so every later touch arrives while the popup already
    // holds one.
    harness().touchDown(0, *onTitle); // resting on the background
    harness().tap(gear, 1);
    harness().tap(*onTitle, 2);
    // Two fingers landing in one event are a different path from the single taps before, so both
    // are tried.
    harness().touchesDown({{3, gear}, {4, *onTitle}});
    harness().touchesUp({{3, gear}, {4, *onTitle}});
    harness().advance(0.3);
    EXPECT_FALSE(title->isPanelOpen);
    EXPECT_EQ(title->titlePicture->getRotation(), 0.0f);
    EXPECT_TRUE(audio().events().empty());
    harness().touchUp(0, *onTitle);
    // Checked again because lifting the resting finger could itself trigger a button underneath.
    EXPECT_TRUE(audio().events().empty());
    EXPECT_EQ(current<mainScreen_nail>(), title);
}

TEST_F(LanguageSelectionTest, CloseParksThePopupAndGivesTheScreenBack) {
    struct Case {
        const char* screen;
        bool onTitle;
    };
    for (const Case& c : {Case{"title", true}, Case{"level screen", false}}) {
        SCOPED_TRACE(c.screen);
        // Both rounds share one process, so state left by the title round must not leak into the
        // level screen round.
        resetGameState();
        LanguageSelection* popup = c.onTitle ? openOnTitle() : openOnLevel();
        ASSERT_NE(popup, nullptr);
        audio().clear();
        clearHostCalls();
        harness().tap(onWindow(popup->closeItem));
        EXPECT_EQ(effectCount("Other button.mp3"), 1);
        EXPECT_EQ(gameState.var_multi_lang, 0);
        // Closing mirrors the calls made on opening, but only the title is told that the main
        // screen is back.
        const std::vector<std::string> expected = c.onTitle
                                                      ? std::vector<std::string>{"mainScreenTrue", "showMore"}
                                                      : std::vector<std::string>{"showMore"};
        EXPECT_EQ(hostCalls(), expected);
        EXPECT_GT(popup->getPositionX(), 1e8f); // parked far away, still a child
        EXPECT_NE(popup->getParent(), nullptr);

        // The screen below reacts at once, and its back key acts on the screen itself.
        harness().frame();
        clearHostCalls();
        harness().pressBack();
        harness().frame();
        if (c.onTitle) {
            // On the title the back key only asks the host, and the title stays, which is why its
            // play button can be tapped next.
            EXPECT_EQ(hostCalls(), std::vector<std::string>{"getInstance"});
            Vec2 play = centreOf(title->playButton);
            harness().tap({play.x, play.y + 44});
            harness().frames(2);
            EXPECT_NE(current<levelScreen>(), nullptr);
        } else {
            EXPECT_NE(current<mainScreen_nail>(), nullptr);
        }
    }
}

TEST_F(LanguageSelectionTest, PickFromTheLevelScreenLandsOnANewTitleInThatLanguage) {
    REQUIRE_ASSET_PACK();
    LanguageSelection* popup = openOnLevel();
    ASSERT_NE(popup, nullptr);
    audio().clear();
    clearHostCalls();
    harness().tap(onWindow(popup->languageItems[8]));
    EXPECT_EQ(effectCount("Other button.mp3"), 1);
    harness().frame();
    mainScreen_nail* shown = current<mainScreen_nail>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pictureOf(shown->titlePicture), "Arabic.png");
    EXPECT_EQ(gameState.LanguageID, 8);
    EXPECT_EQ(gameState.var_multi_lang, 0);
    ASSERT_FALSE(hostCalls().empty());
    // Only the first call is fixed, since the new title may add its own calls after the pick.
    EXPECT_EQ(hostCalls().front(), "call_multilang:8");

    // Stored for good: read back from the file, as after a restart.
    eng::Settings::reset();
    EXPECT_TRUE(eng::Settings::instance().getBool(kIsLocalAppLanguageKey));
    EXPECT_EQ(eng::Settings::instance().getInt(kMyMultiLanguageIDKey), 8);
}

TEST_F(LanguageSelectionTest, PickingTheCurrentLanguageStillStoresItAndRebuildsTheTitle) {
    eng::Settings::instance().setBool(kIsLocalAppLanguageKey, true);
    eng::Settings::instance().setInt(kMyMultiLanguageIDKey, 10);
    LanguageSelection* popup = openOnTitle();
    ASSERT_NE(popup, nullptr);
    // If the pick saved without setting the flag again, this false would reach the file and the
    // last check would fail.
    eng::Settings::instance().setBool(kIsLocalAppLanguageKey, false); // in memory only, not flushed
    // Removes the calls made while the first title was built, which would otherwise spoil the
    // count of two below.
    clearHostCalls();
    harness().tap(onWindow(popup->languageItems[10]));
    harness().frame();
    ASSERT_NE(current<mainScreen_nail>(), nullptr);
    // A different object proves the title was rebuilt even though the language did not change.
    EXPECT_NE(current<mainScreen_nail>(), title);
    EXPECT_EQ(hostCallCount("call_multilang:10"), 2); // the pick, then the new title's build
    eng::Settings::reset();
    EXPECT_TRUE(eng::Settings::instance().getBool(kIsLocalAppLanguageKey));
}

} // namespace
} // namespace screen_tests
