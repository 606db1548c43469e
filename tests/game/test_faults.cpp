// The game under bad conditions: a damaged settings file, a writable directory it cannot write,
// and a process killed while it stores settings.
#include "AppEntry.h"
#include "GameHarness.h"
#include "GameState.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using eng::Settings;
using testing_support::GameTest;

namespace {

eng::Vec2 centreOf(eng::Node* node) {
    eng::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
}

bool phase4ShowsOpen(const levelScreen* level) {
    const eng::Sprite* label = level ? level->levelLabels[3] : nullptr;
    return label && label->getOpacity() == 255;
}

} // namespace

TEST_F(GameTest, DamagedSettingsFileStartsLikeAFreshInstallAndIsRewritten) {
    std::ofstream(game().writableDir() + "/" + Settings::kFileName, std::ios::binary)
        << "{\"values\": {\"Complet";
    Settings::reset();
    game().skipSplash();
    ASSERT_TRUE(game().runningSceneHas<mainScreen_nail>());
    EXPECT_TRUE(game().loggedKey("settings.unreadable"));
    EXPECT_TRUE(game().loggedKey("settings.damaged-kept"));

    game().startOn<levelScreen>();
    EXPECT_TRUE(gameState.phase1_Select);
    EXPECT_FALSE(gameState.phase2_Select) << "progress reads as none";

    Settings::reset(); // as the next process would read it
    EXPECT_FLOAT_EQ(Settings::instance().getFloat(kScaleRatioKey), 1.0f);
    EXPECT_TRUE(Settings::instance().getBool(kAdGravityBottomKey));
}

// The player's level damaged in the file, whole in its backup: the level screen opens what the
// player reached, and the game's next save keeps the level in the new backup as well.
TEST_F(GameTest, ADamagedLevelIsTakenFromTheBackupAndTheNextSaveKeepsIt) {
    Settings::instance().setInt(kCompletlevelKey, 3);
    ASSERT_TRUE(Settings::instance().flush());
    const std::string file = game().writableDir() + "/" + Settings::kFileName;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << R"({"format":1,"values":{"Completlevel":{"int":"3"},"Scale_Ratio":{"float":1.0}}})";
    Settings::reset();
    game().skipSplash(); // the launch saves its settings
    EXPECT_TRUE(phase4ShowsOpen(game().startOn<levelScreen>()));

    // Whatever happens to the file from here, the backup still holds the level.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{";
    game().relaunch();
    game().skipSplash();
    EXPECT_TRUE(phase4ShowsOpen(game().startOn<levelScreen>())) << "the backup lost the level";
    EXPECT_EQ(Settings::instance().getInt(kCompletlevelKey), 3);
}

TEST_F(GameTest, UnwritableDirectoryLetsTheGameRunAndShareReportsThePictureWasNotSaved) {
    // A directory that cannot exist: its parent is a file (this holds even for root).
    std::string blocker = game().writableDir() + "/blocker";
    std::ofstream(blocker) << "x";
    eng::FileUtils::instance().setWritablePath(blocker + "/data");
    Settings::reset();
    game().skipSplash();
    auto* title = game().screen<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(game().loggedKey("settings.not-written"));

    game().advance(1.0);
    game().tap(centreOf(title->settingItem));
    game().advance(1.2); // the panel slides out and enables its buttons
    game().tap(centreOf(title->shareItem));
    eng::Director::instance().finishBackgroundWork();
    game().advance(0.1);
    EXPECT_EQ(game().host().count("SaveImageAndroidJNI"), 0) << "no picture, so nothing to share";
    EXPECT_TRUE(game().loggedKey("share.not-saved"));
    EXPECT_TRUE(game().runningSceneHas<mainScreen_nail>());
}

// A child process stores settings over and over, launch after launch, and is killed at some
// moment of that: whatever it was writing, the file reads whole afterwards (no entry dropped, no
// fallback to the backup) with every earlier value, and with one of the values the child stored.
TEST_F(GameTest, ProcessKilledWhileStoringSettingsLosesNoEarlierValue) {
    constexpr const char* kWritesKey = "KilledChildWrites";
    Settings::instance().setInt(kCompletlevelKey, 2);
    Settings::instance().setBool(kIsLocalAppLanguageKey, true);
    Settings::instance().setInt(kMyMultiLanguageIDKey, 6);
    ASSERT_TRUE(Settings::instance().flush());
    for (int attempt = 0; attempt < 8; ++attempt) {
        int writing[2];
        ASSERT_EQ(::pipe(writing), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(writing[0]);
            for (int writes = 1;; ++writes) {
                game::shutdown();
                Settings::reset();
                // A scale the launch then puts back to 1, so every launch really writes the file.
                Settings::instance().setFloat(kScaleRatioKey, 0.5f);
                Settings::instance().setInt(kWritesKey, writes);
                Settings::instance().flush();
                if (writes == 1) (void)!::write(writing[1], "w", 1);
                game::nativeInit(768, 1024);
                eng::Director::instance().mainLoop(1.0 / 60);
            }
        }
        ::close(writing[1]);
        char started = 0;
        ASSERT_EQ(::read(writing[0], &started, 1), 1) << "the child never wrote";
        ::close(writing[0]);
        ::usleep(useconds_t(500 + attempt * 1300));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        SCOPED_TRACE("attempt " + std::to_string(attempt));
        Settings::reset();
        EXPECT_EQ(Settings::instance().getInt(kCompletlevelKey), 2);
        EXPECT_TRUE(Settings::instance().getBool(kIsLocalAppLanguageKey));
        EXPECT_EQ(Settings::instance().getInt(kMyMultiLanguageIDKey), 6);
        EXPECT_GE(Settings::instance().getInt(kWritesKey), 1) << "what the child stored is there";
        const float scale = Settings::instance().getFloat(kScaleRatioKey);
        EXPECT_TRUE(scale == 0.5f || scale == 1.0f) << scale;
        EXPECT_FALSE(game().loggedKey("settings.unreadable") || game().loggedKey("settings.entry-dropped"))
            << "the file did not read whole";
    }
}
