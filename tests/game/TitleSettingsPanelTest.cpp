// The title screen's fold-out settings panel: folding, its enabling timers, the sound switch and
// the shared picture.
#include "ScreenTestSupport.h"
#include "mainScreen_nail.h"

#include "AppEntry.h"
#include "levelScreen.h"

#include "engine/RenderTexture.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace screen_tests {
namespace {

using Kind = eng::RecordingAudioBackend::Kind;

// Reads a PNG file written by the game.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    // A file that cannot be opened leaves the vector empty, so the result is false before the
    // decoder is asked; whatever bytes there are go to decodePng, whose verdict is passed on with
    // the size and pixels.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && eng::decodePng(bytes, width, height, rgba);
}

// Stands in for the file system's writes of the shared picture, other files being written as
// usual: failing them as a full disk does, or holding them until released, as a slow device
// takes its time.
class PictureWrites {
public:
    // Fail makes a write of the picture return an error at once; Hold blocks the thread that
    // writes it until release() is called or the object goes out of scope.
    enum class Way { Fail, Hold };
    // Copies the whole call table before replacing its write entry. The gate is shut and its way
    // set before the replacement goes in, so a write never meets the state left by an earlier
    // instance.
    explicit PictureWrites(Way way) : working_(eng::fileSystemCalls()) {
        std::lock_guard lock(gate().mutex);
        gate().way = way;
        gate().open = false;
        eng::fileSystemCalls().write = &write;
    }
    // Lets the write go on, waits for it to end and puts the real calls back.
    ~PictureWrites() {
        // The order matters: a held write has to be let go before it is waited for, or the wait
        // would not end, and the table is put back only after that write is done with it. With
        // Way::Fail the release changes nothing, as such writes do not wait.
        release();
        eng::Director::instance().finishBackgroundWork();
        eng::fileSystemCalls() = working_;
    }
    // A copy would restore the call table a second time from its own destructor, possibly while
    // another instance is in place.
    PictureWrites(const PictureWrites&) = delete;
    PictureWrites& operator=(const PictureWrites&) = delete;
    void release() {
        // The flag changes under the mutex, so a writer that has just found the gate shut cannot
        // fall asleep after the notification and miss it.
        std::lock_guard lock(gate().mutex);
        gate().open = true;
        gate().opened.notify_all();
    }

private:
    // What the test and the writing thread share; way and open are read and changed under the
    // mutex.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        Way way = Way::Hold;
        bool open = false;
    };
    // The replacement for write is a static function without an object, so its state lives in one
    // static gate. It outlasts each instance, which is why the constructor sets both fields again,
    // and it allows for one instance at a time.
    static Gate& gate() {
        static Gate shared;
        return shared;
    }
    // A write names just a descriptor, so the file's path is read from its link under /proc.
    // Searching for the name inside the path also matches a longer one, such as Image_Save.png
    // with a suffix.
    static bool isThePicture(int fd) {
        char name[512] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink adds no terminating zero: the buffer starts zeroed and its last byte is held
        // back, so strstr stays inside it.
        return ::readlink(link.c_str(), name, sizeof name - 1) > 0 && std::strstr(name, "Image_Save.png");
    }
    // Other files pass straight to the real call without touching the mutex, so a held picture
    // does not hold up the settings, for example.
    static ssize_t write(int fd, const void* data, size_t size) {
        if (isThePicture(fd)) {
            std::unique_lock lock(gate().mutex);
            if (gate().way == Way::Fail) {
                // The caller learns the reason from errno, so it is set along with the -1, as the
                // system call does for a full disk.
                errno = ENOSPC;
                return -1;
            }
            // The wait gives the mutex up while it sleeps, which lets release() take it. If the
            // gate is open already, the write goes through without sleeping, and the lock is gone
            // before the real write starts.
            gate().opened.wait(lock, [] { return gate().open; });
        }
        return ::write(fd, data, size);
    }
    // The table as it stood at construction, so whatever was installed then comes back, not a
    // fixed default.
    eng::FileSystemCalls working_;
};

// Drives the panel by taps at the places where its items really are, and moves time on by hand, so
// each delay can be checked just before and just after it runs out.
class TitleSettingsPanelTest : public ScreenTest {
protected:
    // Runs past the title's intro, during whose first half second touches are ignored, then
    // empties the sound and host logs. Counts in the tests therefore start at zero after the
    // build.
    void startTitle() {
        title = start<mainScreen_nail>();
        harness().advance(0.7);
        audio().clear();
        clearHostCalls();
    }
    // Where an item of the panel is on the window.
    Vec2 onWindow(const eng::MenuItem* item) const {
        // The box is in the space of the menu, which is itself placed higher up the window, so its
        // centre has to go through the menu before it can serve as a touch point.
        eng::Rect box = item->getBoundingBox();
        return title->panelMenu->convertToWorldSpace({box.midX(), box.midY()});
    }
    void tapItem(const eng::MenuItem* item) { harness().tap(onWindow(item)); }
    void tapStack() { tapItem(title->settingItem); }
    // Compares for exact equality: buttons still on their way home do not count as folded.
    bool folded() const {
        return title->soundItem->getPosition() == title->settingItem->getPosition() &&
               title->shareItem->getPosition() == title->settingItem->getPosition();
    }
    bool buttonsEnabled() const { return title->soundItem->isEnabled() && title->shareItem->isEnabled(); }
    // Not the opposite of buttonsEnabled(): with one button enabled and the other disabled both
    // helpers are false, so a half-done switch fails either expectation.
    bool buttonsDisabled() const { return !title->soundItem->isEnabled() && !title->shareItem->isEnabled(); }
    bool panelShown() const {
        return title->settingItem->isVisible() && title->soundItem->isVisible() &&
               title->shareItem->isVisible();
    }

    // Opens the panel and waits until its buttons take taps.
    void openPanel() {
        // The wait of 1.1 s outlasts the one-second delay before the buttons are enabled. The
        // sound log is kept, so the click of this tap still counts in the tests that follow.
        tapStack();
        harness().advance(1.1);
        clearHostCalls();
    }
    static std::string sharedPicture() {
        return eng::FileUtils::instance().writablePath() + "Image_Save.png";
    }
    // The host log holds entries as method, colon, argument; a call with another file name would
    // not be counted.
    int shareCalls() { return hostCallCount("SaveImageAndroidJNI:Image_Save.png"); }
    // Waits until the picture is written, then runs the frame that follows the write up.
    void finishWriting() {
        eng::Director::instance().finishBackgroundWork();
        harness().frame();
    }

    // Points to the title started last. After a relaunch or the start of another screen it has to
    // be fetched again before use.
    mainScreen_nail* title = nullptr;
};

TEST_F(TitleSettingsPanelTest, BuiltFoldedUnderTheSettingsButton) {
    REQUIRE_ASSET_PACK();
    harness().setWindowSize(1080, 1920);
    startTitle();
    // The positions stretch per axis and the scale is the mean of both: here sx is 1.40625 and sy
    // 1.875, so s is 1.640625, and the buttons stand at (84.375, 1333.125) inside the menu.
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
    // 0.9 s and then 0.15 s more make 1.05 s, so the two checks lie on either side of the
    // one-second delay.
    harness().advance(0.9);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(0.15);
    EXPECT_TRUE(buttonsEnabled());

    const Vec2 home = title->settingItem->getPosition();
    const float s = title->settingItem->getScaleX();
    const float soundWidth = title->soundItem->getContentSize().width * s;
    const float shareWidth = title->shareItem->getContentSize().width * s;
    // The sound button moves by one step and the share button by two, a step being the button's
    // own scaled width plus 15. With a scaled width of 80 for both, they would end 95 and 190 to
    // the right of home.
    EXPECT_FLOAT_EQ(title->soundItem->getPositionX(), home.x + (soundWidth + 15));
    EXPECT_FLOAT_EQ(title->shareItem->getPositionX(), home.x + 2 * (shareWidth + 15));
    EXPECT_EQ(title->soundItem->getPositionY(), home.y);

    // Folding back: disabled at once, home after a second.
    tapStack();
    EXPECT_FALSE(title->isPanelOpen);
    // Checked before time moves on: buttons sliding home must not take taps on the way.
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(1.05);
    EXPECT_TRUE(folded());
}

TEST_F(TitleSettingsPanelTest, ClosingBeforeTheButtonsAreEnabledCancelsTheEnabling) {
    startTitle();
    tapStack();
    // The panel is closed halfway through the delay, and the 2.0 s that follow run well past the
    // moment the first timer was due. Had it survived, the buttons would be enabled while folded.
    harness().advance(0.5);
    tapStack();
    harness().advance(2.0);
    EXPECT_TRUE(buttonsDisabled());
    EXPECT_TRUE(folded());

    // The click of the opening is cut off by the click of the closing.
    const auto& events = audio().events();
    // The log was emptied by startTitle(), so the entries run: opening click, its stop, closing
    // click. The assertion guards the indexing below.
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
    // The same bracketing for the share: 1.9 s is still inside the two seconds, 2.05 s is past
    // them.
    harness().advance(1.9);
    EXPECT_TRUE(buttonsDisabled());
    harness().advance(0.15);
    EXPECT_TRUE(buttonsEnabled());

    tapItem(title->shareItem);
    harness().advance(0.5);
    tapStack(); // closed within the two seconds
    // The share's own timer would have run out 1.5 s into this wait; the buttons must still be
    // disabled at its end.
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
    // Drops the click of opening the panel, so the counts below are those of the sound switch
    // alone.
    audio().clear();

    tapItem(title->soundItem);
    EXPECT_FALSE(gameState.isSoundOn);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(pictureOf(title->soundItem->getNormalImage()), "sound-off.png");
    EXPECT_EQ(pictureOf(title->soundItem->getSelectedImage()), "sound-off.png");
    EXPECT_EQ(effectCount("Other button.mp3"), 1);

    // Held down, it still shows the switch's state.
    harness().touchDown(0, onWindow(title->soundItem));
    // The switch turns on release, so while the finger is down the selected picture shows and must
    // match the current state. Were just the normal picture changed, pressing would show the old
    // state.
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

    // The relaunch replaces the title, so the pointer is fetched again once the splash has been
    // skipped.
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
    // No splash is skipped here: the restored state is read directly and no title is needed.
    harness().relaunch();
    EXPECT_TRUE(gameState.isSoundOn) << "and on again stays on";
}

TEST_F(TitleSettingsPanelTest, SharedPictureIsTheWindowWithoutThePanelAndIsWholeWhenTheHostIsAsked) {
    harness().setWindowSize(480, 640);
    startTitle();
    const std::string probe = harness().writableDir() + "/probe.png";
    if (!eng::renderNodeToPng(eng::Director::instance().getRunningScene(), 4, 4, probe))
        GTEST_SKIP() << "off-screen drawing is not available in this engine build";
    openPanel();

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
    // What the host would find in the file at the moment it is asked to share it.
    int width = 0, height = 0;
    std::vector<uint8_t> shared;
    game().host().setOnCall([&](const testing_support::RecordingHostBridge::Call& call) {
        if (call.method == "SaveImageAndroidJNI") readPng(sharedPicture(), width, height, shared);
    });
    harness().touchUp(0, onWindow(title->shareItem));
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(shareCalls(), 0) << "asked to share before the picture is written";

    finishWriting();
    harness().advance(2.5);
    game().host().setOnCall(nullptr);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"SaveImageAndroidJNI:Image_Save.png"});
    int refWidth = 0, refHeight = 0, panelWidth = 0, panelHeight = 0;
    std::vector<uint8_t> reference, panel;
    ASSERT_TRUE(readPng(withoutPanel, refWidth, refHeight, reference));
    ASSERT_TRUE(readPng(withPanel, panelWidth, panelHeight, panel));
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 640);
    EXPECT_NE(panel, reference) << "the panel should show in an ordinary picture";
    EXPECT_TRUE(shared == reference) << "the host found the panel, something else or a torn file";
    EXPECT_TRUE(panelShown());
    // The write's follow-up has run: a picture shared whole reports no failure.
    EXPECT_FALSE(harness().loggedKey("render.picture-not-saved"));
    EXPECT_FALSE(harness().loggedKey("share.not-saved"));
}

TEST_F(TitleSettingsPanelTest, APictureThatCannotBeWrittenIsNotSharedAndNoOlderOneIsLeft) {
    startTitle();
    std::ofstream(sharedPicture()) << "an older picture";
    openPanel();
    {
        PictureWrites fullDisk(PictureWrites::Way::Fail);
        tapItem(title->shareItem);
    }
    harness().frame();
    EXPECT_EQ(effectCount("Other button.mp3"), 2);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{}) << "the share sheet would offer a missing file";
    EXPECT_TRUE(harness().loggedKey("share.not-saved"));
    EXPECT_FALSE(std::filesystem::exists(sharedPicture())) << "an older picture could pass for this one";
    EXPECT_TRUE(panelShown());
}

// A slow device takes its time over the file: whatever the player does meanwhile, the host is
// asked once, when the file is whole.
TEST_F(TitleSettingsPanelTest, WhileThePictureIsWrittenTheHostIsAskedOnceWhenItIsWhole) {
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool titleLeft;
    };
    const Case cases[] = {
        {"taps share again once the buttons take taps",
         [this] {
             harness().advance(2.1);
             ASSERT_TRUE(buttonsEnabled());
             tapItem(title->shareItem);
             EXPECT_TRUE(harness().loggedKey("share.not-repeated"));
         },
         false},
        {"leaves for the level screen",
         [this] {
             const Vec2 play = centreOf(title->playButton);
             harness().tap({play.x, play.y + 44}); // the title's touches reach 44 pixels lower
             harness().frames(3);
             EXPECT_NE(current<levelScreen>(), nullptr);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness().setWindowSize(120, 160);
        startTitle();
        std::filesystem::remove(sharedPicture());
        openPanel();
        {
            PictureWrites slow(PictureWrites::Way::Hold);
            tapItem(title->shareItem);
            harness().advance(0.5);
            c.meanwhile();
            harness().advance(0.5);
            EXPECT_EQ(shareCalls(), 0) << "asked before the file is whole";
            EXPECT_FALSE(std::filesystem::exists(sharedPicture()));
        }
        harness().advance(3.0);
        EXPECT_EQ(shareCalls(), 1);
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(readPng(sharedPicture(), width, height, rgba) && width == 120 && height == 160);
        EXPECT_EQ(current<mainScreen_nail>() == nullptr, c.titleLeft);
    }
}

TEST_F(TitleSettingsPanelTest, SentToTheBackgroundWhileWritingTheFileIsWholeAndTheShareComesOnReturn) {
    startTitle();
    openPanel();
    // Brings the settings file up to date first, so the comparison at the end is not upset by
    // changes made before the share.
    ASSERT_TRUE(eng::Settings::instance().flush());
    const std::string settingsFile = eng::FileUtils::instance().writablePath() + eng::Settings::kFileName;
    auto contents = [](const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    };
    const std::string settingsBefore = contents(settingsFile);

    tapItem(title->shareItem);
    // No frame runs and the test does not wait for the write itself: the file has to be whole by
    // the time this call returns.
    game::enterBackground(); // as soon as the share is tapped
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(readPng(sharedPicture(), width, height, rgba))
        << "a system ending the app now loses the picture";
    EXPECT_EQ(shareCalls(), 0) << "the share sheet opens over a game in the background";
    game::enterForeground();
    // The postponed host call is made in a frame after the return, and exactly once.
    harness().frame();
    EXPECT_EQ(shareCalls(), 1);
    EXPECT_EQ(contents(settingsFile), settingsBefore);
}

TEST_F(TitleSettingsPanelTest, EndedWhileWritingThePictureIsWholeAndTheHostIsNotCalledAnyMore) {
    startTitle();
    openPanel();
    tapItem(title->shareItem);
    game::shutdown(); // the host ends the game at once
    EXPECT_EQ(shareCalls(), 0) << "called while the game was being ended";
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(readPng(sharedPicture(), width, height, rgba));
    // The ended game's follow-up is gone with it: when the next start of the game in this
    // process shares a picture of its own, its host is asked once, not once more for the old one.
    harness().relaunch();
    startTitle();
    openPanel();
    tapItem(title->shareItem);
    finishWriting();
    EXPECT_EQ(shareCalls(), 1) << "the ended game's share reached the next one";
}

} // namespace
} // namespace screen_tests
