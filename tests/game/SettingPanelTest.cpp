// The in-play settings panel: the level button reacts only one second after the last arming call,
// hiding the panel makes it deaf whatever its state, and leaving clears the chooser voice flags.
#include "SettingPanel.h"

#include "GameState.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using Kind = eng::RecordingAudioBackend::Kind;

class SettingPanelTest : public screen_tests::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        harness().setWindowSize(1080, 1920);
        game().launch(1080, 1920);
        showFreshPanel();
    }

    // A scene holding a new panel becomes the running scene.
    void showFreshPanel() {
        eng::Scene* scene = eng::Scene::create();
        panel = SettingPanel::create();
        scene->addChild(panel, 1000);
        game().gotoScene(scene);
        harness().audio().clear();
    }

    Vec2 buttonCentre() const {
        eng::Rect box = panel->levelButton->getBoundingBox();
        return {box.midX(), box.midY()};
    }
    // Taps the level button and tells whether the game left for the level screen.
    bool tapLeavesForLevelScreen() {
        harness().tap(buttonCentre());
        harness().frame();
        return current<levelScreen>() != nullptr;
    }

    SettingPanel* panel = nullptr;
};

TEST_F(SettingPanelTest, ButtonSitsTopRightAtLayoutScaleAndStartsDeaf) {
    const float S = (1080.0f / 768 + 1920.0f / 1024) * 0.5f;
    EXPECT_EQ(panel->levelButton->getTag(), 1001);
    EXPECT_FLOAT_EQ(panel->levelButton->getScale(), S);
    EXPECT_FLOAT_EQ(panel->levelButton->getPositionX(), 690.0f * 1080 / 768);
    EXPECT_FLOAT_EQ(panel->levelButton->getPositionY(), 950.0f * 1920 / 1024);
    EXPECT_TRUE(panel->levelButton->isVisible());
    EXPECT_FALSE(tapLeavesForLevelScreen());
    EXPECT_TRUE(harness().audio().events().empty());
}

TEST_F(SettingPanelTest, ReactsOneSecondAfterTheLastArmingCallAndCutsTheEarlierClick) {
    panel->OpenSettingPannel();
    harness().advance(0.5);
    panel->OpenSettingPannel();

    // The first click is cut off by the second.
    const auto& events = harness().audio().events();
    ASSERT_EQ(harness().audio().effectCount("other button.mp3"), 2);
    eng::EffectId firstClick = 0;
    for (const auto& event : events)
        if (event.kind == Kind::EffectStarted && !firstClick) firstClick = event.id;
    bool firstCut = false;
    for (const auto& event : events)
        if (event.kind == Kind::EffectStopped && event.id == firstClick) firstCut = true;
    EXPECT_TRUE(firstCut);

    // One second after the first call the button is still deaf: only the second call counts.
    harness().advance(0.5);
    EXPECT_FALSE(tapLeavesForLevelScreen());
    harness().advance(0.5);
    EXPECT_TRUE(tapLeavesForLevelScreen());
    EXPECT_EQ(harness().audio().effectCount("Other button.mp3"), 1);
}

TEST_F(SettingPanelTest, ArmingStopsAPulseWhereItStandsAndSendsTheButtonHome) {
    eng::MenuItemImage* button = panel->levelButton;
    const Vec2 home = button->getPosition();
    const float S = button->getScale();
    button->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(1.0, 1.05f * S), eng::ScaleTo::create(1.0, S)})));
    button->runAction(eng::MoveBy::create(2.0, {40, -40}));
    harness().advance(0.5);
    const float midPulse = button->getScale();
    ASSERT_GT(midPulse, S);

    panel->OpenSettingPannel();
    harness().advance(1.0);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(button->getPosition(), home);
    EXPECT_FLOAT_EQ(button->getScale(), midPulse);
}

// Hiding decides only whether the button is drawn and touchable; showing it again gives back the
// state it was left in.
TEST_F(SettingPanelTest, HiddenPanelIgnoresTouchesInEitherState) {
    struct Case {
        bool enabled;
        bool leavesAfterShow;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.enabled ? "active button" : "inactive button");
        showFreshPanel();
        if (c.enabled)
            panel->EnabledPanel();
        else
            panel->DisabledPanel();
        panel->SettingHide();
        EXPECT_FALSE(panel->panelMenu->isVisible());
        EXPECT_FALSE(tapLeavesForLevelScreen());
        EXPECT_EQ(panel->levelButton->isEnabled(), c.enabled);
        panel->SettingShow();
        EXPECT_EQ(tapLeavesForLevelScreen(), c.leavesAfterShow);
    }
}

TEST_F(SettingPanelTest, LeavingClearsEveryChooserVoiceFlagAndCutsSounds) {
    GameState& g = gameState;
    for (bool* flag : {&g.nailShapeSound, &g.nailDesignSound, &g.nailColorSound, &g.nailArtSound,
                       &g.tattoOnLegSound, &g.tattoOnNailSound, &g.ankletSound, &g.dressSound, &g.capSound,
                       &g.glassSound, &g.beltSound, &g.shoesSound})
        *flag = true;
    eng::AudioEngine::instance().playEffect("good choice .mp3");
    panel->EnabledPanel();
    ASSERT_TRUE(tapLeavesForLevelScreen());

    for (bool flag : {g.nailShapeSound, g.nailDesignSound, g.nailColorSound, g.nailArtSound,
                      g.tattoOnLegSound, g.tattoOnNailSound, g.ankletSound, g.dressSound, g.capSound,
                      g.glassSound, g.beltSound, g.shoesSound})
        EXPECT_FALSE(flag);
    // The voice still speaking is cut off; only the click plays on.
    EXPECT_TRUE(harness().audio().effectsNotStopped() == std::vector<std::string>{"Other button.mp3"});
}

} // namespace
