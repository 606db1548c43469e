// The title screen's fold-out settings panel: folding, its enabling timers, the sound switch and
// the shared picture.
#include "ScreenTestSupport.h"
#include "mainScreen_nail.h"

#include "engine/RenderTexture.h"

#include <filesystem>
#include <fstream>

namespace screen_tests {
namespace {

using Kind = eng::RecordingAudioBackend::Kind;

class TitleSettingsPanelTest : public ScreenTest {
protected:
    void startTitle() {
        title = start<mainScreen_nail>();
        harness().advance(0.7);
        audio().clear();
        clearHostCalls();
    }
    // Where an item of the panel is on the window.
    Vec2 onWindow(const eng::MenuItem* item) const {
        eng::Rect box = item->getBoundingBox();
        return title->panelMenu->convertToWorldSpace({box.midX(), box.midY()});
    }
    void tapItem(const eng::MenuItem* item) { harness().tap(onWindow(item)); }
    void tapStack() { tapItem(title->settingItem); }
    bool folded() const {
        return title->soundItem->getPosition() == title->settingItem->getPosition() &&
               title->shareItem->getPosition() == title->settingItem->getPosition();
    }
    bool buttonsEnabled() const { return title->soundItem->isEnabled() && title->shareItem->isEnabled(); }
    bool buttonsDisabled() const { return !title->soundItem->isEnabled() && !title->shareItem->isEnabled(); }

    mainScreen_nail* title = nullptr;
};

TEST_F(TitleSettingsPanelTest, BuiltFoldedUnderTheSettingsButton) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(1080, 1920);
    startTitle();
    const float sx = 1080.0f / 768, sy = 1920.0f / 1024, s = (sx + sy) * 0.5f;
    EXPECT_EQ(title->panelMenu->getZOrder(), 100);
    EXPECT_EQ(title->panelMenu->getPosition(), Vec2(0, 270 * sy));
    for (eng::MenuItemImage* item : {title->settingItem, title->soundItem, title->shareItem}) {
        EXPECT_EQ(item->getPosition(), Vec2(60 * sx, 711 * sy));
        EXPECT_FLOAT_EQ(item->getScaleX(), s);
    }
    EXPECT_EQ(title->panelMenu->getChildren().back(), title->settingItem); // drawn on top
    EXPECT_TRUE(folded());
    EXPECT_TRUE(buttonsDisabled());
    EXPECT_FALSE(title->isPanelOpen);
    EXPECT_EQ(pictureOf(title->soundItem->getNormalImage()), "sound-on.png");
}

TEST_F(TitleSettingsPanelTest, OpeningSlidesTheButtonsOutAndEnablesThemAfterASecond) {
    startTitle();
    tapStack(); // the stacked buttons always reach the settings button while folded
    EXPECT_TRUE(title->isPanelOpen);
    EXPECT_EQ(effectCount("Other button.mp3"), 1);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(0.9);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(0.15);
    EXPECT_TRUE(buttonsEnabled());

    const Vec2 home = title->settingItem->getPosition();
    const float s = title->settingItem->getScaleX();
    const float soundWidth = title->soundItem->getContentSize().width * s;
    const float shareWidth = title->shareItem->getContentSize().width * s;
    EXPECT_FLOAT_EQ(title->soundItem->getPositionX(), home.x + (soundWidth + 15));
    EXPECT_FLOAT_EQ(title->shareItem->getPositionX(), home.x + 2 * (shareWidth + 15));
    EXPECT_EQ(title->soundItem->getPositionY(), home.y);

    // Folding back: disabled at once, home after a second.
    tapStack();
    EXPECT_FALSE(title->isPanelOpen);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(1.05);
    EXPECT_TRUE(folded());
}

TEST_F(TitleSettingsPanelTest, ClosingBeforeTheButtonsAreEnabledCancelsTheEnabling) {
    startTitle();
    tapStack();
    harness().advance(0.5);
    tapStack();
    harness().advance(2.0);
    EXPECT_TRUE(buttonsDisabled());
    EXPECT_TRUE(folded());

    // The click of the opening is cut off by the click of the closing.
    const auto& events = audio().events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Kind::EffectStopped);
    EXPECT_EQ(events[1].id, events[0].id);
}

TEST_F(TitleSettingsPanelTest, ShareDisablesForTwoSecondsAndClosingCancelsThat) {
    startTitle();
    tapStack();
    harness().advance(1.1);
    tapItem(title->shareItem);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(1.9);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(0.15);
    EXPECT_TRUE(buttonsEnabled());

    tapItem(title->shareItem);
    harness().advance(0.5);
    tapStack(); // closed within the two seconds
    harness().advance(3.0);
    EXPECT_TRUE(buttonsDisabled());
    tapStack(); // reopened: enabled one second later
    harness().advance(1.05);
    EXPECT_TRUE(buttonsEnabled());
}

TEST_F(TitleSettingsPanelTest, SoundSwitchChangesPicturesAndMusicVolumeAndAlwaysClicks) {
    REQUIRE_ASSET_PACK();
    startTitle();
    tapStack();
    harness().advance(1.1);
    audio().clear();

    tapItem(title->soundItem);
    EXPECT_FALSE(gameState.isSoundOn);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(pictureOf(title->soundItem->getNormalImage()), "sound-off.png");
    EXPECT_EQ(pictureOf(title->soundItem->getSelectedImage()), "sound-off.png");
    EXPECT_EQ(effectCount("Other button.mp3"), 1);

    // Held down, it still shows the switch's state.
    harness().touchDown(0, onWindow(title->soundItem));
    EXPECT_TRUE(title->soundItem->isSelected());
    EXPECT_EQ(pictureOf(title->soundItem->getSelectedImage()), "sound-off.png");
    harness().touchUp(0, onWindow(title->soundItem));
    EXPECT_TRUE(gameState.isSoundOn);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(pictureOf(title->soundItem->getNormalImage()), "sound-on.png");
    EXPECT_EQ(effectCount("Other button.mp3"), 2); // also clicked while sound was off

    tapItem(title->soundItem);
    EXPECT_FALSE(gameState.isSoundOn);
    // A new title screen shows the switch as it was left.
    title = start<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(pictureOf(title->soundItem->getNormalImage()), "sound-off.png");
    EXPECT_EQ(pictureOf(title->soundItem->getSelectedImage()), "sound-off.png");
}

TEST_F(TitleSettingsPanelTest, TheSoundSwitchIsAsItWasLeftAtTheNextStart) {
    REQUIRE_ASSET_PACK();
    startTitle();
    tapStack();
    harness().advance(1.1);
    tapItem(title->soundItem);
    ASSERT_FALSE(gameState.isSoundOn);

    harness().relaunch();
    harness().skipSplash();
    EXPECT_FALSE(gameState.isSoundOn) << "off stays off";
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f) << "the music is silent";
    title = current<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(pictureOf(title->soundItem->getNormalImage()), "sound-off.png");

    tapStack();
    harness().advance(1.1);
    tapItem(title->soundItem);
    harness().relaunch();
    EXPECT_TRUE(gameState.isSoundOn) << "and on again stays on";
}

TEST_F(TitleSettingsPanelTest, PictureThatCannotBeSavedIsNotShared) {
    // A writable directory that cannot exist: under a regular file.
    const std::string blocker = harness().writableDir() + "/not-a-directory";
    std::ofstream(blocker) << "x";
    startTitle();
    eng::FileUtils::instance().setWritablePath(blocker + "/sub/");
    tapStack();
    harness().advance(1.1);
    clearHostCalls();
    tapItem(title->shareItem);
    EXPECT_EQ(effectCount("Other button.mp3"), 2);
    EXPECT_EQ(game().host().count("SaveImageAndroidJNI"), 0);
    EXPECT_TRUE(harness().logged("not sharing"));
    EXPECT_TRUE(title->settingItem->isVisible() && title->soundItem->isVisible() &&
                title->shareItem->isVisible());
}

// Reads a PNG file written by the game.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && eng::decodePng(bytes, width, height, rgba);
}

TEST_F(TitleSettingsPanelTest, SharedPictureIsTheWindowWithoutThePanel) {
    harness().setWindowSize(480, 640);
    startTitle();
    const std::string probe = harness().writableDir() + "/probe.png";
    if (!eng::renderNodeToPng(eng::Director::instance().getRunningScene(), 4, 4, probe))
        GTEST_SKIP() << "off-screen drawing is not available in this engine build";

    tapStack();
    harness().advance(1.1);
    clearHostCalls();

    // The share fires on the finger's release, before anything moves in that frame: render the
    // same moment ourselves, with and without the panel, for comparison.
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    harness().touchDown(0, onWindow(title->shareItem));
    const std::string withPanel = harness().writableDir() + "/with-panel.png";
    const std::string withoutPanel = harness().writableDir() + "/without-panel.png";
    ASSERT_TRUE(eng::renderNodeToPng(scene, 480, 640, withPanel));
    title->HideSettingPanel();
    ASSERT_TRUE(eng::renderNodeToPng(scene, 480, 640, withoutPanel));
    title->ShowSettingPanel();
    harness().touchUp(0, onWindow(title->shareItem));

    EXPECT_EQ(hostCalls(), std::vector<std::string>{"SaveImageAndroidJNI:Image_Save.png"});
    int width = 0, height = 0, refWidth = 0, refHeight = 0, panelWidth = 0, panelHeight = 0;
    std::vector<uint8_t> shared, reference, panel;
    ASSERT_TRUE(readPng(eng::FileUtils::instance().writablePath() + "Image_Save.png", width, height, shared));
    ASSERT_TRUE(readPng(withoutPanel, refWidth, refHeight, reference));
    ASSERT_TRUE(readPng(withPanel, panelWidth, panelHeight, panel));
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 640);
    EXPECT_NE(panel, reference) << "the panel should show in an ordinary picture";
    EXPECT_TRUE(shared == reference) << "the shared picture shows the panel or something else";
    EXPECT_TRUE(title->settingItem->isVisible() && title->soundItem->isVisible() &&
                title->shareItem->isVisible());
}

} // namespace
} // namespace screen_tests
