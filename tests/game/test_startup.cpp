// Start-up as a host drives it: the first native init launches, a second one (surface re-created)
// keeps everything, a new process resets the view-scaling settings, background and foreground
// pause the game and set the music volume, and host callbacks from other threads wait for the
// game thread.
#include "AppDelegate.h"
#include "AppEntry.h"
#include "GameHarness.h"
#include "GameState.h"
#include "Layout.h"
#include "SplashScreen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <unistd.h>

using eng::Settings;
using eng::Vec2;
using testing_support::GameTest;

namespace {

// Resetting Settings drops the values held in memory, so the checks after it see only what the
// launch itself stored, without a flush from the test.
TEST_F(GameTest, LaunchWritesTheViewScalingSettingsToDisk) {
    game().launch();
    // Read back the way the next process would: from the file.
    Settings::reset();
    EXPECT_FLOAT_EQ(Settings::instance().getFloat(kScaleRatioKey), 1.0f);
    EXPECT_TRUE(Settings::instance().getBool(kAdGravityBottomKey));
    EXPECT_NE(AppDelegate::instance(), nullptr);
    EXPECT_TRUE(eng::Director::instance().hasView());
}

// Every settings write is synced to disk before the first frame can be drawn: a launch writes
// only when the stored values are not the launch values already.
TEST_F(GameTest, ALaunchWritesSettingsOnceAndNotAtAllWhenTheyAreAlreadyStored) {
    static int syncs = 0;
    const eng::FileSystemCalls working = eng::fileSystemCalls();
    // Counts each sync and still passes it on to the real fsync, so the settings are stored as
    // usual and the second run finds them on disk.
    eng::fileSystemCalls().fsync = [](int fd) {
        ++syncs;
        return ::fsync(fd);
    };
    game().launch();
    const int freshInstall = syncs;
    // Starts the count afresh, so the second run is measured apart from the first.
    syncs = 0;
    game().relaunch();
    const int secondRun = syncs;
    eng::fileSystemCalls() = working;
    EXPECT_GT(freshInstall, 0) << "a fresh install writes the launch values";
    EXPECT_LE(freshInstall, 6) << "once: the file and its backup, each synced with its folder";
    EXPECT_EQ(secondRun, 0) << "nothing changed, nothing written";
    EXPECT_TRUE(game().runningSceneHas<SplashScreen>());
}

// Separates what a restart resets from what it keeps. The scale, the ad position and the in-memory
// game state go back to their launch values, while the completed level stays at 2.
TEST_F(GameTest, ANewProcessStartsFromLaunchValuesNotLastRunsScale) {
    game().skipSplash();
    // Shrinks the view first, so that the full scale checked after the relaunch cannot simply be
    // left over from an untouched screen. The half second lets the new scale reach the scene.
    game::onScaleMyView("89");
    game().advance(0.5);
    Settings::instance().setBool(kAdGravityBottomKey, false);
    Settings::instance().setInt(kCompletlevelKey, 2);
    Settings::instance().flush();
    gameState.isSoundOn = false;
    gameState.NailShapeMaintain = true;

    game().relaunch();
    EXPECT_FLOAT_EQ(Settings::instance().getFloat(kScaleRatioKey), 1.0f);
    EXPECT_TRUE(Settings::instance().getBool(kAdGravityBottomKey));
    EXPECT_EQ(Settings::instance().getInt(kCompletlevelKey), 2) << "progress survives a restart";
    EXPECT_TRUE(gameState.isSoundOn);
    EXPECT_FALSE(gameState.NailShapeMaintain);
    ASSERT_TRUE(game().runningSceneHas<SplashScreen>());
    EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 1.0f);
    EXPECT_EQ(game().runningScene()->getAnchorPoint(), Vec2(0.5f, 1.0f));
}

// Calling nativeInit again in the same process must count as a return to the running game, not as
// a launch. State is changed to non-default values first, so that a hidden restart would be
// noticed.
TEST_F(GameTest, SecondNativeInitKeepsScreenAndStateAndShowsNoSplash) {
    game().skipSplash();
    game().advance(1.0); // past the title's jingle
    eng::Scene* screen = game().runningScene();
    gameState.isSoundOn = false;
    gameState.nailColor_Select = 7;
    int comeToForeground = 0;
    game::setComeToForegroundListener([&] { ++comeToForeground; });

    // A picture the drawing backend had put on the old graphics context.
    const std::string picture = game().writableDir() + "/picture.png";
    // Two by two pixels with three colour bytes each make the 12 bytes passed here.
    ASSERT_TRUE(eng::writePngRgb(picture, 2, 2, std::vector<uint8_t>(12, 200)));
    eng::Texture2D* texture = eng::TextureCache::instance().addImage(picture);
    ASSERT_NE(texture, nullptr);
    int released = 0;
    static int token = 0;
    // Stands in for a texture uploaded by a renderer. The callback counts releases, and the test
    // expects exactly one: graphics objects of the old context must be dropped, but not twice.
    texture->setRendererData(&token, &token, [&](void*) { ++released; });
    // Forgets what the first launch and the title screen did, so the empty lists checked below
    // speak only for the second init.
    game().host().clear();
    game().audio().clear();

    // A different size is passed on purpose: the window must still measure 768 x 1024 afterwards,
    // because the existing screen was laid out for it.
    game::nativeInit(1080, 1920);
    game().advance(2.0);
    EXPECT_EQ(game().runningScene(), screen);
    EXPECT_FALSE(game().runningSceneHas<SplashScreen>());
    EXPECT_FALSE(gameState.isSoundOn);
    EXPECT_EQ(gameState.nailColor_Select, 7);
    EXPECT_EQ(game().windowSize(), eng::Size(768, 1024));
    EXPECT_TRUE(game().host().records().empty()) << "the launch sequence did not run again";
    EXPECT_TRUE(game().audio().events().empty());
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(texture->hasRendererData());
    EXPECT_EQ(eng::TextureCache::instance().textureForKey(picture), texture)
        << "the picture itself stays cached";
    EXPECT_EQ(comeToForeground, 1);
    EXPECT_TRUE(game().logged("event_come_to_foreground"));
    // The listener holds a reference to a local counter, so it has to be removed before the test
    // returns.
    game::setComeToForegroundListener(nullptr);
}

// A zero width must leave no trace: no launch flag, no scene and no host calls. The later launch
// with a real size then starts as if it were the first.
TEST_F(GameTest, UnusableSurfaceSizeWaitsForARealSurface) {
    game::nativeInit(0, 1024);
    EXPECT_FALSE(game::isLaunched());
    EXPECT_EQ(game().runningScene(), nullptr);
    EXPECT_TRUE(game().host().records().empty());
    game().launch(768, 1024);
    EXPECT_TRUE(game().runningSceneHas<SplashScreen>());
}

TEST_F(GameTest, BackgroundPausesTheGameAndSilencesTheMusic) {
    game().launch();
    game().advance(0.5);
    game::enterBackground();
    EXPECT_TRUE(eng::Director::instance().isPaused());
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    // The splash's second does not run on while the game is away.
    game().advance(3.0);
    EXPECT_TRUE(game().runningSceneHas<SplashScreen>());
    game::enterForeground();
    EXPECT_FALSE(eng::Director::instance().isPaused());
    // The splash lasts one second of unpaused time: 0.5 before the pause plus 0.45 now is 0.95, so
    // it is still showing. The next 0.1 makes 1.05 and it is gone.
    game().advance(0.45);
    EXPECT_TRUE(game().runningSceneHas<SplashScreen>());
    game().advance(0.1);
    EXPECT_FALSE(game().runningSceneHas<SplashScreen>());
}

// volumeBefore is set just before leaving, volumeAfter is expected on return. The row from 1.0 to
// 0.3 shows that coming back sets the music's fixed volume and does not restore the earlier one.
struct ForegroundCase {
    bool soundOn;
    float volumeBefore;
    float volumeAfter;
};

class ForegroundMusic : public GameTest, public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(ForegroundMusic, VolumeFollowsTheSoundSwitch) {
    const ForegroundCase& c = GetParam();
    game().skipSplash();
    gameState.isSoundOn = c.soundOn;
    eng::AudioEngine::instance().setBackgroundMusicVolume(c.volumeBefore);
    game::enterBackground();
    game().advance(1.0);
    // Drops the events of going away, so the loop below judges only what the return itself does.
    game().audio().clear();
    game::enterForeground();
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), c.volumeAfter);
    // Effects are not the business of going away and coming back.
    for (const auto& event : game().audio().events())
        EXPECT_EQ(event.kind, eng::RecordingAudioBackend::Kind::MusicVolume);
}

INSTANTIATE_TEST_SUITE_P(SoundSwitch, ForegroundMusic,
                         ::testing::Values(ForegroundCase{true, 0.3f, 0.3f}, ForegroundCase{true, 1.0f, 0.3f},
                                           ForegroundCase{false, 0.3f, 0.0f}),
                         [](const auto& testCase) {
                             // Test names cannot hold a decimal point, so the volume is written in
                             // tenths: 0.3 gives "SoundOn_From3Tenths".
                             return std::string(testCase.param.soundOn ? "SoundOn" : "SoundOff") + "_From" +
                                    std::to_string(int(testCase.param.volumeBefore * 10)) + "Tenths";
                         });

// sx and sy are the window's size over the authored 768 x 1024, and S is their mean. At 1080 x
// 1920 that is 1.40625, 1.875 and 1.640625, which puts the authored (690, 950) at (970.3125,
// 1781.25).
struct LayoutCase {
    float width, height;
    float sx, sy, S;
    Vec2 centre;      // where the authored (384, 512) lands
    Vec2 levelButton; // where the authored (690, 950) lands
};

class LayoutRule : public GameTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutRule, ConvertsTheAuthoredCanvas) {
    const LayoutCase& c = GetParam();
    game().launch(c.width, c.height);
    // Takes no arguments and reports the launched window's size, so it has to be built after the
    // launch.
    const Layout layout;
    EXPECT_FLOAT_EQ(layout.W, c.width);
    EXPECT_FLOAT_EQ(layout.H, c.height);
    EXPECT_FLOAT_EQ(layout.sx, c.sx);
    EXPECT_FLOAT_EQ(layout.sy, c.sy);
    EXPECT_FLOAT_EQ(layout.S, c.S);
    EXPECT_EQ(layout.point(384, 512), c.centre);
    EXPECT_FLOAT_EQ(layout.point(690, 950).x, c.levelButton.x);
    EXPECT_FLOAT_EQ(layout.point(690, 950).y, c.levelButton.y);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LayoutRule,
    ::testing::Values(LayoutCase{768, 1024, 1, 1, 1, {384, 512}, {690, 950}},
                      LayoutCase{1080, 1920, 1.40625f, 1.875f, 1.640625f, {540, 960}, {970.3125f, 1781.25f}}),
    [](const auto& testCase) {
        return std::to_string(int(testCase.param.width)) + "x" + std::to_string(int(testCase.param.height));
    });

// Called on the game thread, these callbacks take effect at once, with no frame in between. Each
// reset without a flush shows that the callback stored the value itself.
TEST_F(GameTest, AdCallbacksShowTheirMessageAndStoreAvailability) {
    game().skipSplash();
    game::onAdColonyAdAvailable();
    Settings::reset(); // what is on disk
    EXPECT_TRUE(Settings::instance().getBool(kIsAdColonyAdAvailableKey));
    game::onAdColonyVideoShown();
    game::onSaveShareCallback();
    Settings::reset();
    EXPECT_FALSE(Settings::instance().getBool(kIsAdColonyAdAvailableKey));
    // getBool alone could not tell a stored false from a missing key, so this proves that the
    // video callback wrote false.
    EXPECT_TRUE(Settings::instance().hasKey(kIsAdColonyAdAvailableKey));
    using Box = testing_support::RecordingHostBridge::MessageBox;
    // Two boxes for three callbacks: onSaveShareCallback shows none.
    EXPECT_EQ(game().host().messageBoxes(),
              (std::vector<Box>{{"AdColony ad Available", "AdColony ad Available"},
                                {"AdColony Video Compelte", "AdColony Video Compelte"}}));
}

// A failed write must not lose the value. It stays in memory marked as unsaved, and going to the
// background writes it once the disk has room.
TEST_F(GameTest, NewsThatCouldNotBeSavedIsSavedWhenTheAppGoesToTheBackground) {
    game().skipSplash();
    const eng::FileSystemCalls working = eng::fileSystemCalls();
    eng::fileSystemCalls().write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC; // a full disk
        return -1;
    };
    game::onAdColonyAdAvailable();
    eng::fileSystemCalls() = working; // room again
    EXPECT_TRUE(Settings::instance().hasUnsavedChanges());
    game::enterBackground();
    Settings::reset(); // what is on disk
    EXPECT_TRUE(Settings::instance().getBool(kIsAdColonyAdAvailableKey));
}

TEST_F(GameTest, CallbacksFromAnotherThreadWaitForTheNextFrame) {
    game().skipSplash();
    eng::Scene* scene = game().runningScene();
    std::thread hostThread([] {
        game::onAdColonyAdAvailable();
        game::onScaleMyView("89");
    });
    // Joining first makes sure both callbacks have returned, so the unchanged state checked next
    // means they are waiting and not merely late.
    hostThread.join();
    EXPECT_TRUE(game().host().messageBoxes().empty());
    EXPECT_FALSE(Settings::instance().getBool(kIsAdColonyAdAvailableKey));
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 100.0f);
    game().frame();
    EXPECT_EQ(game().host().messageBoxes().size(), 1u);
    EXPECT_TRUE(Settings::instance().getBool(kIsAdColonyAdAvailableKey));
    // The text "89" ends up as 90 pixels, and the scene's vertical scale follows as 0.9 within the
    // next half second.
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 90.0f);
    game().advance(0.5);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
}

// Uses its own harness instead of the fixture, and removes the host before launching because the
// tracker id is sent during the launch.
TEST(GameWithoutHost, LaunchesAndLogsTheMissingAnalytics) {
    testing_support::GameHarness game;
    installHostBridge(nullptr);
    game.launch();
    game.advance(1.0);
    EXPECT_FALSE(game.runningSceneHas<SplashScreen>());
    bool found = false;
    for (const auto& line : game.logLines())
        found = found || (line.level == eng::LogLevel::Debug && line.tag == "GoogleAnalyticsJni" &&
                          line.message == "Failed to find static method of setTrackerWithTrackingId");
    EXPECT_TRUE(found);
}

} // namespace
