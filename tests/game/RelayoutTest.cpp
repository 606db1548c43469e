// A host's surface taking another size (a phone or tablet turned in the browser): the title and
// the level screen at rest are laid out again at once, sharp and undistorted, and answer taps where
// their buttons are drawn; a screen in the middle of something keeps it and the new size waits for
// the next screen.
#include "Relayout.h"
#include "AppEntry.h"
#include "Layout.h"
#include "NailPlay.h"
#include "Phase2Class.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include <cmath>
#include <vector>

namespace screen_tests {
namespace {

// A 390 × 693 phone at three pixels to each, in portrait (9 : 16) and turned (the page keeps 3 : 4).
constexpr eng::Size kPortrait{1170, 2079};
constexpr eng::Size kLandscape{876, 1168};

class RelayoutTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game::setWindowSizeListener([this](int width, int height) {
            told.push_back({float(width), float(height)});
        });
    }
    void TearDown() override {
        game::setWindowSizeListener({});
        ScreenTest::TearDown();
    }
    void turnTo(eng::Size size) {
        game::surfaceResized(int(size.width), int(size.height));
        harness().frames(2); // the frame that looks at the screen, the frame of the change
    }
    std::vector<eng::Size> told; // what the host was told, in order
};

// A button keeps its picture's shape and sits at its authored place for the window it is shown in.
void expectLaidOutFor(const eng::Node* button, eng::Vec2 authored, eng::Size window) {
    const Layout layout(window);
    EXPECT_FLOAT_EQ(button->getScaleX(), button->getScaleY()) << "the button is stretched";
    const eng::Vec2 place = layout.point(authored);
    EXPECT_NEAR(button->getPosition().x, place.x, 0.5f);
    EXPECT_NEAR(button->getPosition().y, place.y, 0.5f);
}

TEST_F(RelayoutTest, ThePhoneTurnedBackAndForthLaysTheTitleAndLevelScreenOutForEachShape) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(kPortrait.width, kPortrait.height);
    harness().launch(kPortrait.width, kPortrait.height);
    harness().skipSplash();
    harness().advance(2);
    clearHostCalls();
    audio().clear();

    for (eng::Size size : {kLandscape, kPortrait}) {
        SCOPED_TRACE(size.width);
        const mainScreen_nail* before = current<mainScreen_nail>();
        turnTo(size);
        mainScreen_nail* title = current<mainScreen_nail>();
        ASSERT_NE(title, nullptr);
        EXPECT_NE(title, before) << "the title was not built again for the new window";
        EXPECT_EQ(harness().windowSize(), size);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), size) << "the host's renderer is not told the new size";
        expectLaidOutFor(title->playButton, {415, 543}, size);
        EXPECT_NEAR(title->playButton->getScaleX(), Layout(size).S, Layout(size).S * 0.11f);
        EXPECT_TRUE(title->isTouchEnabled()) << "the title laid out again does not take touches";
    }
    EXPECT_TRUE(hostCalls().empty()) << "laid out again, the title spoke to the host: "
                                     << hostCalls().front();
    EXPECT_TRUE(audio().events().empty()) << "laid out again, the title started its music or jingle over";

    // The play button answers where it is drawn now; the level screen is laid out for the window.
    mainScreen_nail* title = current<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    harness().tap(centreOf(title->playButton) + Vec2(0, 44));
    harness().frames(2);
    levelScreen* level = current<levelScreen>();
    ASSERT_NE(level, nullptr);
    harness().advance(1.5); // the buttons fly in

    turnTo(kLandscape);
    level = current<levelScreen>();
    ASSERT_NE(level, nullptr);
    expectLaidOutFor(level->backButton, {83, 954}, kLandscape);
    expectLaidOutFor(level->levelButtons[0], {114, 741}, kLandscape);
    harness().tap(centreOf(level->backButton));
    harness().advance(0.1);
    EXPECT_NE(current<mainScreen_nail>(), nullptr) << "the back button drawn after the turn does not answer";
}

// Busy screens: the title with its language popup open, the level screen while its buttons fly
// in, phase 2 with a shape on the nails and a chooser open. None is built again while busy; a
// title or level screen is once it comes to rest, and a phase keeps the old size until it is left.
TEST_F(RelayoutTest, ABusyScreenKeepsWhatTheChildDidAndTheNewSizeWaits) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(kPortrait.width, kPortrait.height);

    // The title with the language popup open: it stays, and is laid out again once closed.
    mainScreen_nail* title = start<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    harness().advance(2);
    harness().tap(centreOf(title->languageButton) + Vec2(0, 44));
    harness().advance(1);
    ASSERT_NE(gameState.lang1, nullptr);
    turnTo(kLandscape);
    harness().advance(1);
    EXPECT_EQ(current<mainScreen_nail>(), title) << "the title was built again under its open popup";
    EXPECT_EQ(harness().windowSize(), kPortrait);
    EXPECT_TRUE(told.empty());
    harness().pressBack(); // closes the popup
    harness().frames(3);
    EXPECT_NE(current<mainScreen_nail>(), title);
    EXPECT_EQ(harness().windowSize(), kLandscape);

    // The level screen turned while its buttons fly in: laid out again once they are in place.
    levelScreen* level = start<levelScreen>();
    harness().advance(0.3);
    turnTo(kPortrait);
    EXPECT_EQ(current<levelScreen>(), level) << "built again while its buttons were on their way";
    harness().advance(1.2);
    EXPECT_NE(current<levelScreen>(), level);
    EXPECT_EQ(harness().windowSize(), kPortrait);

    // Phase 2: a shape painted on, a chooser open, the phone turned. The phase and its chooser
    // stay as they are, taps still land, and the level screen after it takes the new size.
    gameState.injuryRemove = gameState.injuryRemove1 = gameState.injuryRemove2 = gameState.injuryRemove3 =
        true;
    eng::Settings::instance().setInt(kCompletlevelKey, 1);
    Phase2Class* phase = start<Phase2Class>();
    ASSERT_NE(phase, nullptr);
    harness().advance(1.5);
    nail_play::choose(harness(), phase->chooser, phase->toolButtons[1], ChooserCategory::NailShape, 5);
    CommonPopup* colours = nail_play::openTool(harness(), phase->chooser, phase->toolButtons[2]);
    const int shape = gameState.nailShape_Select;
    turnTo(kLandscape);
    harness().advance(3);
    EXPECT_EQ(current<Phase2Class>(), phase) << "the phase was built again: the child's play is lost";
    EXPECT_EQ(gameState.nailShape_Select, shape);
    EXPECT_EQ(harness().windowSize(), kPortrait);
    EXPECT_EQ(requestedWindowSize(), kLandscape);
    nail_play::tapItem(harness(), colours, ChooserCategory::NailColor, 2);
    harness().advance(2);
    EXPECT_EQ(gameState.nailColor_Select, 2) << "a tap on the open chooser after the turn was lost";

    harness().pressBack();
    harness().frames(2);
    level = current<levelScreen>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(harness().windowSize(), kLandscape);
    EXPECT_EQ(told.back(), kLandscape);
    harness().advance(1.5);
    expectLaidOutFor(level->backButton, {83, 954}, kLandscape);
}

// A finger held on the settings gear while the phone turns: the gear answers at the lift, so the
// title waits for it, the panel opens, and the title is laid out for the new shape after that.
TEST_F(RelayoutTest, AFingerHeldThroughTheTurnStillPressesItsButton) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(kPortrait.width, kPortrait.height);
    mainScreen_nail* title = start<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    harness().advance(2);
    const eng::Rect gearBox = title->settingItem->getBoundingBox();
    const Vec2 gear = title->settingItem->getParent()->convertToWorldSpace({gearBox.midX(), gearBox.midY()});
    harness().touchDown(0, gear);
    turnTo(kLandscape);
    harness().advance(0.5);
    EXPECT_EQ(current<mainScreen_nail>(), title) << "the title was built again under the child's finger";
    harness().touchUp(0, gear);
    harness().advance(0.1);
    ASSERT_EQ(current<mainScreen_nail>(), title);
    EXPECT_TRUE(title->isPanelOpen) << "the press held through the turn was lost";
    EXPECT_EQ(harness().windowSize(), kPortrait) << "laid out again under the open panel";
}

// Turned and turned back before anything took the new size up: nothing changes.
TEST_F(RelayoutTest, TurnedBackBeforeTheNextScreenChangesNothing) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(kPortrait.width, kPortrait.height);
    gameState.injuryRemove = gameState.injuryRemove1 = gameState.injuryRemove2 = gameState.injuryRemove3 =
        true;
    start<Phase2Class>();
    game::surfaceResized(int(kLandscape.width), int(kLandscape.height));
    game::surfaceResized(int(kPortrait.width), int(kPortrait.height));
    harness().pressBack();
    harness().frames(2);
    EXPECT_NE(current<levelScreen>(), nullptr);
    EXPECT_EQ(harness().windowSize(), kPortrait);
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace screen_tests
