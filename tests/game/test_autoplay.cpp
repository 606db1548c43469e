// The autoplay plays the whole game from a fresh install through real touches: every milestone
// happens, each phase unlocks the next, and it ends on the title screen.
#include "Autoplay.h"
#include "GameHarness.h"
#include "GameState.h"
#include "HarnessFrameDriver.h"
#include "mainScreen_nail.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

using testing_support::GameTest;

namespace {} // namespace

// The whole play runs once in a 768 x 1024 window and once at 1080 x 1920, a taller shape, so
// touches that land only on one layout show up here. SCOPED_TRACE adds the size to each failure.
TEST_F(GameTest, AutoplayFinishesTheGameFromAFreshInstall) {
    if (!std::filesystem::is_directory(testing_support::resourceDir())) GTEST_SKIP() << "no asset pack";
    for (auto [w, h] : {std::pair{768.f, 1024.f}, std::pair{1080.f, 1920.f}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        game().relaunch(w, h);
        testing_support::HarnessFrameDriver driver(game());
        std::vector<std::string> lines;
        autoplay::Options options;
        // Collects the play's own messages. They are joined further down and printed with a failed
        // check, which shows how far the play got.
        options.say = [&](const std::string& l) { lines.push_back(l); };
        autoplay::Result result = autoplay::playWholeGame(driver, options);
        std::string said;
        for (const std::string& line : lines)
            said += line + "\n";
        EXPECT_TRUE(result.ok) << result.failure << "\n" << said;
        EXPECT_EQ(eng::Settings::instance().getInt(kCompletlevelKey), 3);
        EXPECT_TRUE(game().runningSceneHas<mainScreen_nail>());
        EXPECT_EQ(result.milestones, 22) << said;
    }
}

TEST_F(GameTest, AutoplayReportsProgressThatCouldNotBeSaved) {
    if (!std::filesystem::is_directory(testing_support::resourceDir())) GTEST_SKIP() << "no asset pack";
    game().relaunch();
    // Keeps a copy of the whole call table, because the table is shared by the process and a
    // replaced entry would outlast this test.
    const eng::FileSystemCalls working = eng::fileSystemCalls();
    eng::fileSystemCalls().write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC; // a full disk
        return -1;
    };
    testing_support::HarnessFrameDriver driver(game());
    autoplay::Result result = autoplay::playWholeGame(driver, {});
    // Put back before the checks, so that later tests in the process write to disk normally again
    // even when an expectation here fails.
    eng::fileSystemCalls() = working;
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.failure.find("progress could not be saved"), std::string::npos) << result.failure;
}
