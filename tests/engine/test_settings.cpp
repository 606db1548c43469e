// The persistent settings store: defaults, round trips, damaged files, and writes that a killed
// process cannot tear.
#include "EngineHarness.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::EngineTest;

namespace {

eng::Settings& settings() {
    return eng::Settings::instance();
}

void reopen() {
    eng::Settings::reset();
} // as a new process would: read the file again

void writeRaw(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

TEST_F(EngineTest, MissingKeysReadAsDefaultsAndFlushedValuesSurviveARestart) {
    EXPECT_EQ(settings().getInt("Completlevel"), 0);
    EXPECT_FALSE(settings().getBool("IsLocalAppLanguage"));
    EXPECT_EQ(settings().getFloat("Scale_Ratio"), 0.0f);

    settings().setInt("Completlevel", 3);
    settings().setBool("Ad_Gravity_Bottom", true);
    settings().setFloat("Scale_Ratio", 0.9f);
    ASSERT_TRUE(settings().flush());
    settings().setInt("unflushed", 7);
    reopen();
    EXPECT_EQ(settings().getInt("Completlevel"), 3);
    EXPECT_TRUE(settings().getBool("Ad_Gravity_Bottom"));
    EXPECT_EQ(settings().getFloat("Scale_Ratio"), 0.9f) << "a float survives bit for bit";
    EXPECT_FALSE(settings().hasKey("unflushed"));
}

TEST_F(EngineTest, DamagedFileReadsAsDefaultsWithOneLogLineAndIsRepairedByTheNextFlush) {
    const std::string damaged[] = {"",
                                   "{",
                                   "not json at all",
                                   "{\"values\": 3}",
                                   "{\"format\":1,\"values\":{\"a\":{\"int\":\"x\"}}}",
                                   std::string("\x00\xff\xfe", 3)};
    for (const std::string& contents : damaged) {
        writeRaw(settings().filePath(), contents);
        reopen();
        size_t linesBefore = harness().logLines().size();
        EXPECT_EQ(settings().getInt("Completlevel"), 0);
        EXPECT_EQ(settings().getInt("Completlevel"), 0);
        EXPECT_EQ(harness().logLines().size(), linesBefore + 1) << "one log line for: " << contents;

        settings().setInt("Completlevel", 2);
        ASSERT_TRUE(settings().flush());
        reopen();
        EXPECT_EQ(settings().getInt("Completlevel"), 2);
    }
}

TEST_F(EngineTest, UnwritableDirectoryMakesFlushFailLoudly) {
    eng::FileUtils::instance().setWritablePath(harness().writableDir() + "/missing/deeper");
    std::filesystem::remove_all(harness().writableDir() + "/missing");
    settings().setInt("k", 1);
    EXPECT_FALSE(settings().flush());
    EXPECT_TRUE(harness().logged("cannot write settings file"));
}

TEST_F(EngineTest, WriterKilledMidWriteLosesNoValueFlushedBefore) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            eng::Settings& s = eng::Settings::instance();
            s.setInt("Completlevel", 2);
            s.setBool("IsLocalAppLanguage", true);
            s.flush();
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            // Keep writing large files until killed.
            for (int i = 0;; ++i) {
                for (int k = 0; k < 200; ++k)
                    s.setInt("filler" + std::to_string(k), i * k);
                s.flush();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(useconds_t(500 + attempt * 700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        reopen();
        size_t linesBefore = harness().logLines().size();
        EXPECT_EQ(settings().getInt("Completlevel"), 2) << "attempt " << attempt;
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage")) << "attempt " << attempt;
        EXPECT_EQ(harness().logLines().size(), linesBefore) << "the file was never torn";
    }
}
