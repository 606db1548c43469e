// The persistent settings store: defaults, round trips, damaged entries and files, a full disk,
// writes that a killed process cannot tear, and two processes sharing one folder.
#include "EngineHarness.h"
#include "HostileFiles.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::EngineTest;

namespace {

// Drives the shared eng::Settings store through set, flush, reset and read again, and compares
// what comes back with what was flushed. Between those steps the tests plant raw bytes, remove or
// swap the file and its backup, fork competing writers, or replace entries of the
// eng::fileSystemCalls() table. The store reads its file at the first access after a reset, so
// files are prepared before reopen() and log lines are counted between reopen() and the first
// read. The store, the call table and the working folder belong to the whole process, so a test
// that changes the table or the working folder puts it back.
eng::Settings& settings() {
    return eng::Settings::instance();
}

// Nothing is flushed on the way: values set since the last flush are lost, which the first test
// shows with its "unflushed" key.
void reopen() {
    eng::Settings::reset();
} // as a new process would: read the file again

// The temporary stream is destroyed at the end of the statement, which closes the file, so the
// bytes are there before the caller reopens the store. Binary mode and std::string carry embedded
// zero bytes through unchanged.
void writeRaw(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    // Set after the flush and before the reset, so it exists in memory alone and must be gone
    // afterwards.
    settings().setInt("unflushed", 7);
    reopen();
    EXPECT_EQ(settings().getInt("Completlevel"), 3);
    EXPECT_TRUE(settings().getBool("Ad_Gravity_Bottom"));
    // 0.9 has no exact binary form, so exact equality holds only if the stored text has enough
    // digits to parse back to the very same float.
    EXPECT_EQ(settings().getFloat("Scale_Ratio"), 0.9f) << "a float survives bit for bit";
    EXPECT_FALSE(settings().hasKey("unflushed"));
}

// A flush syncs two files to disk; setting what the store already holds must not ask for one.
TEST_F(EngineTest, OnlyAChangedValueLeavesSomethingUnsaved) {
    settings().setInt("Completlevel", 3);
    settings().setBool("Ad_Gravity_Bottom", true);
    settings().setFloat("Scale_Ratio", 1.0f);
    ASSERT_TRUE(settings().flush());
    reopen();
    // The lambdas capture nothing, since settings() is a free function, so they convert to plain
    // function pointers. Two rows are easy to misread: 3.0f over the int 3 is a change because the
    // type is part of the value, and storing false under a new key is a change although a missing
    // key already reads as false.
    const struct {
        const char* what;
        void (*set)();
        bool unsaved;
    } cases[] = {
        {"the same int", [] { settings().setInt("Completlevel", 3); }, false},
        {"the same bool", [] { settings().setBool("Ad_Gravity_Bottom", true); }, false},
        {"the same float", [] { settings().setFloat("Scale_Ratio", 1.0f); }, false},
        {"another int", [] { settings().setInt("Completlevel", 4); }, true},
        {"another bool", [] { settings().setBool("Ad_Gravity_Bottom", false); }, true},
        {"another float", [] { settings().setFloat("Scale_Ratio", 0.9f); }, true},
        {"the same number as another type", [] { settings().setFloat("Completlevel", 3.0f); }, true},
        {"a new key", [] { settings().setBool("IsLocalAppLanguage", false); }, true},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(settings().hasUnsavedChanges(), c.unsaved) << c.what;
        // Drops the change without saving it, so each row starts from the flushed 3, true and
        // 1.0f. Otherwise the 4 of "another int" would still be there for the rows after it.
        reopen();
    }
}

TEST_F(EngineTest, EachStoredEntryIsReadOnItsOwn) {
    struct Case {
        const char* entry; // stored for "Completlevel", beside a good "IsLocalAppLanguage"
        bool kept;         // the entry survives
        int asInt;         // what the level screen then reads
        bool logs;         // a line says what was wrong with it
    };
    // A number of the right type but out of range is kept and clamped: 99999999999 is above
    // 2147483647, so it reads as INT_MAX and logs a line. The float 1e300 is a valid float entry,
    // so it logs nothing and is clamped when read as an int. A wrong type, two types in one entry,
    // or a bare value with no type drops the entry, and the level then reads as 0.
    const Case cases[] = {
        {R"({"int":3})", true, 3, false},
        {R"({"float":3.0})", true, 3, false},
        {R"({"int":2.0})", true, 2, false},
        {R"({"int":99999999999})", true, INT_MAX, true},
        {R"({"int":-99999999999})", true, INT_MIN, true},
        {R"({"int":18446744073709551615})", true, INT_MAX, true},
        {R"({"float":1e300})", true, INT_MAX, false},
        {R"({"string":"x"})", false, 0, true},
        {R"({"int":"3"})", false, 0, true},
        {R"({"bool":1})", false, 0, true},
        {R"({"int":3,"float":3.0})", false, 0, true},
        {R"(3)", false, 0, true},
        {R"(null)", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The flush of the round before left a backup, and entries the file cannot give are taken
        // from there. With it in place a rejected entry would read as the previous round's level
        // instead of 0.
        std::filesystem::remove(harness().writableDir() + "/" +
                                eng::Settings::kBackupName); // this file alone
        // "FutureKey" has a type the store does not keep, so every round holds at least one bad
        // entry, whatever c.entry is.
        writeRaw(settings().filePath(),
                 std::string(R"({"format":1,"values":{"Completlevel":)") + c.entry +
                     R"(,"FutureKey":{"string":"x"},"IsLocalAppLanguage":{"bool":true}}})");
        reopen();
        // Counted after the reset and before the first getter, because that getter loads the file
        // and writes the lines.
        size_t linesBefore = harness().logLines().size();
        EXPECT_EQ(settings().getInt("Completlevel"), c.asInt);
        EXPECT_EQ(settings().hasKey("Completlevel"), c.kept);
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage")) << "a good entry beside a bad one is kept";
        EXPECT_FALSE(settings().hasKey("FutureKey"));
        // One line is for "FutureKey" and a second for c.entry when it is at fault: {"int":3} adds
        // one line, {"string":"x"} adds two, and so does a clamped int.
        EXPECT_EQ(harness().logLines().size(), linesBefore + 1 + (c.logs ? 1 : 0))
            << "one line per bad entry";

        // What was read is what is written back, and the file as it was is kept aside.
        ASSERT_TRUE(settings().flush());
        reopen();
        EXPECT_EQ(settings().getInt("Completlevel"), c.asInt);
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage"));
        // Expected even where c.entry itself is good, since dropping "FutureKey" already means the
        // rewritten file holds less than the one it replaces.
        EXPECT_TRUE(std::filesystem::exists(harness().writableDir() + "/" + eng::Settings::kDamagedCopyName));
        // Removed so that the next round's check can be met only by a copy made in that round.
        std::filesystem::remove(harness().writableDir() + "/" + eng::Settings::kDamagedCopyName);
    }
}

TEST_F(EngineTest, UnreadableFileReadsAsTheBackupOrDefaultsAndIsKeptAsideBeforeItIsReplaced) {
    // The last string gets its length of 3 explicitly, because it starts with a zero byte and
    // would otherwise be taken as empty. 1e999 does not fit a double and stands here among the
    // files that are unusable as a whole, unlike the 1e300 entry of the test before.
    const std::string damaged[] = {"",
                                   "{",
                                   "not json at all",
                                   "{\"values\": 3}",
                                   "[1, 2]",
                                   "{\"format\":1,\"values\":{\"a\":{\"int\":1e999}}}",
                                   std::string("\x00\xff\xfe", 3)};
    const std::string folder = harness().writableDir() + "/";
    for (bool withBackup : {false, true}) {
        for (const std::string& contents : damaged) {
            SCOPED_TRACE(testing::Message() << (withBackup ? "with" : "without") << " backup: " << contents);
            std::filesystem::remove(folder + eng::Settings::kBackupName);
            if (withBackup) {
                // The file went at the end of the last round and the backup just above, so 3 is a
                // new value and this flush really writes both. A store that still held 3 would
                // have nothing to save and would leave no backup.
                settings().setInt("Completlevel", 3);
                ASSERT_TRUE(settings().flush());
            }
            writeRaw(settings().filePath(), contents);
            reopen();
            size_t linesBefore = harness().logLines().size();
            EXPECT_EQ(settings().getInt("Completlevel"), withBackup ? 3 : 0);
            // Read twice on purpose: the single log line expected below covers both reads, so a
            // store that tried the bad file again at every access would fail.
            EXPECT_EQ(settings().getInt("Completlevel"), withBackup ? 3 : 0);
            EXPECT_EQ(harness().logLines().size(), linesBefore + 1) << "one log line";

            settings().setBool("IsLocalAppLanguage", true);
            ASSERT_TRUE(settings().flush());
            // Nothing removes the copy between rounds, so each new damaged file has to replace the
            // one kept before it.
            EXPECT_EQ(readRaw(folder + eng::Settings::kDamagedCopyName), contents) << "kept as it was";
            reopen();
            // The recovered level was never set again by hand. It must have gone from the backup
            // into memory and from there into the new file.
            EXPECT_EQ(settings().getInt("Completlevel"), withBackup ? 3 : 0);
            EXPECT_TRUE(settings().getBool("IsLocalAppLanguage")) << "the next flush writes a good file";
            eng::Settings::reset();
            std::filesystem::remove(settings().filePath());
            // A second reset after the removal, so that nothing loaded while the file still
            // existed carries over into the next round.
            reopen();
        }
    }
}

// No settings file at all at its name (a link to a device, a FIFO, something huge): read at once
// as the backup, never blocking or filling memory, and the next save puts a real file there.
TEST_F(EngineTest, ASettingsFileThatIsNoRegularFileReadsAsTheBackupAndTheNextSaveReplacesIt) {
    for (const testing_support::HostileFileCase& c : testing_support::kHostileFiles) {
        SCOPED_TRACE(c.what);
        settings().setInt("Completlevel", 3);
        ASSERT_TRUE(settings().flush());
        // The good text is an argument, so it is read in full before the call puts something else
        // at that path.
        testing_support::makeHostileFile(settings().filePath(), c.kind, readRaw(settings().filePath()));
        reopen();
        const size_t linesBefore = harness().logLines().size();
        EXPECT_EQ(settings().getInt("Completlevel"), 3) << "read from the backup";
        ASSERT_EQ(harness().logLines().size(), linesBefore + 1);
        // The sparse file is a regular file and passes the test of its kind, so it has to be
        // refused by its size. The other kinds are refused for not being regular files.
        EXPECT_NE(harness().logLines().back().message.find(
                      c.kind == testing_support::HostileFile::SparseTwoGigabytes ? "larger than"
                                                                                 : "not a regular file"),
                  std::string::npos)
            << harness().logLines().back().message;
        settings().setBool("IsLocalAppLanguage", true);
        // A rename cannot put a file over a folder, so the flush has to report failure. The folder
        // is removed before moving on, since the next round's first flush needs that name for a
        // real file.
        if (c.kind == testing_support::HostileFile::Folder) {
            EXPECT_FALSE(settings().flush()) << "a folder cannot be replaced by a file: the save says so";
            std::filesystem::remove_all(settings().filePath());
            continue;
        }
        ASSERT_TRUE(settings().flush());
        // symlink_status does not follow links, so a link that merely leads to a regular file
        // would not pass.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(settings().filePath())));
        // Two small entries take far less than 4096 bytes, so a larger file would mean that
        // something of the refused one was carried over.
        EXPECT_LT(std::filesystem::file_size(settings().filePath()), 4096u);
        reopen();
        EXPECT_EQ(settings().getInt("Completlevel"), 3);
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage"));
        EXPECT_FALSE(std::filesystem::exists(harness().writableDir() + "/" + eng::Settings::kDamagedCopyName))
            << "nothing of it is worth keeping";
        // Sets the pick back to false on disk, so that the true of the next round is again a
        // change that its save has to carry.
        settings().setBool("IsLocalAppLanguage", false);
        ASSERT_TRUE(settings().flush());
    }
}

TEST_F(EngineTest, UnwritableDirectoryMakesFlushFailLoudly) {
    eng::FileUtils::instance().setWritablePath(harness().writableDir() + "/missing/deeper");
    // Removed after the path is set, so the folder is missing when flush() runs, whether or not
    // setting the path creates it.
    std::filesystem::remove_all(harness().writableDir() + "/missing");
    settings().setInt("k", 1);
    EXPECT_FALSE(settings().flush());
    EXPECT_TRUE(harness().loggedKey("settings.not-written"));
}

// The child flushes two known values, reports through the pipe, and then rewrites the file until
// it is killed. The delay before the kill grows from 500 to 8200 microseconds over the twelve
// attempts, so it lands at different points of a write.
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
                // The values depend on the round, so each flush after the first has changes to
                // write: filler5 goes from 0 to 5 to 10. A flush of unchanged values would write
                // nothing and leave nothing to interrupt.
                for (int k = 0; k < 200; ++k)
                    s.setInt("filler" + std::to_string(k), i * k);
                s.flush();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits until the child's first flush has returned, since only values flushed before the
        // kill are promised to survive. The parent has closed its own write end, so a child that
        // dies early gives end of file here and not an endless wait.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(useconds_t(500 + attempt * 700));
        ::kill(child, SIGKILL);
        // Waiting for the child removes the zombie and also guarantees that it has stopped writing
        // before the parent reads the folder.
        int status = 0;
        ::waitpid(child, &status, 0);

        reopen();
        size_t linesBefore = harness().logLines().size();
        EXPECT_EQ(settings().getInt("Completlevel"), 2) << "attempt " << attempt;
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage")) << "attempt " << attempt;
        // The values alone would not prove this, as a torn file could be covered by the backup,
        // but falling back to it writes a log line.
        EXPECT_EQ(harness().logLines().size(), linesBefore) << "the file was never torn";
    }
}

TEST_F(EngineTest, NothingIsReadOrWrittenBeforeTheWritableFolderIsKnown) {
    settings().setInt("Completlevel", 3);
    settings().setInt("MyMultiLanguageID", 4);
    ASSERT_TRUE(settings().flush());
    const std::string stored = readRaw(settings().filePath());

    // A host callback before the host said where its files go: run from an empty working folder.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    const std::string elsewhere = harness().writableDir() + "/elsewhere";
    std::filesystem::create_directory(elsewhere);
    // Any path built from an empty folder name would now resolve inside this empty directory,
    // where a stray file is easy to notice.
    std::filesystem::current_path(elsewhere);
    const std::string folder = harness().writableDir();
    eng::FileUtils::reset();
    reopen();
    // Setting still works without a folder. The value waits in memory, and only the flush fails.
    settings().setBool("isAdColonyAdAvailable", true);
    EXPECT_FALSE(settings().flush());
    EXPECT_TRUE(harness().loggedKey("settings.no-folder"));
    EXPECT_EQ(settings().getInt("Completlevel"), 0) << "nothing was read";
    // Put back before the remaining checks, because the working folder is shared by all tests in
    // the process. The checks since the change are EXPECTs, which do not return early, so a failed
    // one still reaches this line.
    std::filesystem::current_path(workingFolder);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing was written in the working folder";
    EXPECT_EQ(readRaw(folder + "/" + eng::Settings::kFileName), stored);

    // Once the folder is known, what was set earlier joins what was stored.
    eng::FileUtils::instance().setWritablePath(folder);
    // No reopen() here: the same store object that answered 0 a moment ago now loads the file,
    // without losing the value set in the meantime.
    EXPECT_EQ(settings().getInt("Completlevel"), 3);
    EXPECT_TRUE(settings().hasUnsavedChanges());
    ASSERT_TRUE(settings().flush());
    reopen();
    EXPECT_EQ(settings().getInt("Completlevel"), 3);
    // Not touched since the first flush, so it shows that the early value was merged with the
    // stored ones and did not replace the whole file.
    EXPECT_EQ(settings().getInt("MyMultiLanguageID"), 4);
    EXPECT_TRUE(settings().getBool("isAdColonyAdAvailable"));
}

namespace {

// Makes every write fail as on a full disk while it lives.
class FullDisk {
public:
    // The whole table is copied before the body replaces its write entry, so the destructor
    // restores whatever was there, including an earlier replacement. errno is set because the
    // caller builds its log message from it.
    FullDisk() : saved_(eng::fileSystemCalls()) {
        eng::fileSystemCalls().write = [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
    }
    ~FullDisk() { eng::fileSystemCalls() = saved_; }
    // A copy would restore the table a second time from its own destructor, possibly after someone
    // else had changed it.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    eng::FileSystemCalls saved_;
};

} // namespace

TEST_F(EngineTest, AFullDiskFailsTheFlushKeepsTheLastGoodFileAndTheNextFlushWritesEverything) {
    settings().setInt("Completlevel", 1);
    ASSERT_TRUE(settings().flush());
    const std::string good = readRaw(settings().filePath());
    {
        FullDisk full;
        settings().setInt("Completlevel", 2);
        // The first failure leaves the 2 unsaved, and the second flush tries it again together
        // with the new bool. That makes two failed flushes with both changes still pending.
        EXPECT_FALSE(settings().flush());
        settings().setBool("IsLocalAppLanguage", true);
        EXPECT_FALSE(settings().flush());
    }
    EXPECT_TRUE(harness().loggedKey("settings.not-written"));
    EXPECT_TRUE(harness().logged("No space left on device")) << "the reason is told";
    EXPECT_TRUE(settings().hasUnsavedChanges());
    EXPECT_EQ(settings().failedFlushes(), 2);
    EXPECT_EQ(readRaw(settings().filePath()), good) << "the last good file is intact";
    // The file and its backup were written with the same text by the one good flush, so both are
    // compared with it.
    EXPECT_EQ(readRaw(harness().writableDir() + "/" + eng::Settings::kBackupName), good);
    for (const auto& entry : std::filesystem::directory_iterator(harness().writableDir()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();

    // Nothing is set between the failures and this flush. What reaches the disk now is what the
    // store kept from the two failed attempts.
    ASSERT_TRUE(settings().flush());
    EXPECT_FALSE(settings().hasUnsavedChanges());
    reopen();
    EXPECT_EQ(settings().getInt("Completlevel"), 2);
    EXPECT_TRUE(settings().getBool("IsLocalAppLanguage"));
}

namespace {

// Global because the hooks are plain function pointers, which leaves their lambdas no place to
// capture a list of their own.
std::vector<std::string> gFileCalls;

// Asks Linux which path an open descriptor refers to. A failed lookup gives an empty string
// through the error code and throws nothing.
std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    return std::filesystem::read_symlink(link, ec).string();
}

} // namespace

TEST_F(EngineTest, ASafeWriteSyncsTheFileAndTheFolderAroundTheRename) {
    const eng::FileSystemCalls saved = eng::fileSystemCalls();
    gFileCalls.clear();
    eng::fileSystemCalls().fsync = [](int fd) {
        gFileCalls.push_back("fsync " + pathOf(fd));
        return ::fsync(fd);
    };
    eng::fileSystemCalls().rename = [](const char* from, const char* to) {
        gFileCalls.push_back(std::string("rename ") + from + " " + to);
        return ::rename(from, to);
    };
    // The links under /proc hold resolved paths, so the folder is resolved as well. Otherwise a
    // symbolic link in the temporary path would make the comparisons fail.
    const std::string folder = std::filesystem::canonical(harness().writableDir()).string();
    const std::string path = folder + "/picture.png";
    ASSERT_TRUE(eng::writeFileAtomically(path, "first"));
    ASSERT_TRUE(eng::writeFileAtomically(path, "second"));
    eng::fileSystemCalls() = saved;

    // Two writes of four calls each: sync the temporary file, sync the folder, rename, sync the
    // folder again. The first write creates the picture and the second replaces it, and both must
    // take the same steps.
    ASSERT_EQ(gFileCalls.size(), 8u);
    for (size_t write = 0; write < 2; ++write) {
        // Drops the six characters of "fsync " and leaves the temporary path. The file has to be
        // synced before the rename, or a power cut could leave the final name on incomplete
        // contents.
        const std::string temporary = gFileCalls[write * 4].substr(6);
        EXPECT_EQ(temporary.rfind(path + ".tmp", 0), 0u) << temporary;
        EXPECT_EQ(gFileCalls[write * 4 + 1], "fsync " + folder);
        EXPECT_EQ(gFileCalls[write * 4 + 2], "rename " + temporary + " " + path);
        // The rename is a change to the folder, so it is only sure to outlast a power cut once the
        // folder has been synced after it.
        EXPECT_EQ(gFileCalls[write * 4 + 3], "fsync " + folder);
    }
    EXPECT_NE(gFileCalls[0], gFileCalls[4]) << "every write has a temporary name of its own";
    EXPECT_EQ(readRaw(path), "second");
}

TEST_F(EngineTest, TwoProcessesSharingTheFolderLeaveOneWholeFileOfTheLastWriter) {
    constexpr int kKeys = 40;
    constexpr int kFlushes = 150;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = ::fork();
        ASSERT_GE(writers[writer], 0);
        if (writers[writer] == 0) {
            ::close(start[1]);
            // The read ends when every write end of the pipe is closed, so both writers start
            // together when the parent closes its own. That is why each child closes its inherited
            // start[1] first.
            char go = 0;
            (void)!::read(start[0], &go, 1);
            eng::Settings& s = eng::Settings::instance();
            // A child cannot report through the parent's test results, so it counts its failures
            // and passes them on as its exit code.
            int failed = 0;
            for (int round = 0; round < kFlushes; ++round) {
                for (int k = 0; k < kKeys; ++k)
                    s.setInt("key" + std::to_string(k), writer * 100000 + round);
                if (!s.flush()) ++failed;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    ::close(start[0]);
    ::close(start[1]); // both writers go

    int readsOfAWholeFile = 0;
    int status[2] = {-1, -1};
    bool running = true;
    // The pass that finds both writers finished still goes on to read the file once more. At least
    // one read therefore happens after the last flush, and the count checked at the end does not
    // depend on timing.
    while (running) {
        running = false;
        for (int writer = 0; writer < 2; ++writer)
            if (status[writer] == -1 && ::waitpid(writers[writer], &status[writer], WNOHANG) == 0) {
                // A result of 0 means the writer is still running, and -1 marks it as not yet
                // collected. A collected writer keeps its real status and is not waited for again.
                status[writer] = -1;
                running = true;
            }
        reopen();
        if (!settings().hasKey("key0")) continue; // not written yet
        // Within one flush all 40 keys hold writer * 100000 + round, for example 100007 for round
        // 7 of the second writer. Any difference between keys would show text from two flushes in
        // one file.
        const int first = settings().getInt("key0");
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(settings().getInt("key" + std::to_string(k)), first) << "a file mixed from two writers";
        ++readsOfAWholeFile;
    }
    for (int writer = 0; writer < 2; ++writer)
        EXPECT_TRUE(WIFEXITED(status[writer]) && WEXITSTATUS(status[writer]) == 0)
            << "every flush of writer " << writer;
    EXPECT_FALSE(harness().loggedKey("settings.unreadable")) << "never a torn file";
    reopen();
    const int last = settings().getInt("key0");
    // The last round is 149, so the final file holds 149 or 100149, depending on which writer
    // finished last.
    EXPECT_TRUE(last == kFlushes - 1 || last == 100000 + kFlushes - 1) << last;
    EXPECT_GT(readsOfAWholeFile, 0);
}

// Each write syncs and renames two files; news the store already holds must not cost any.
TEST_F(EngineTest, AFlushWithNothingChangedWritesNothing) {
    // Static, so that the lambda can count without a capture and still convert to the function
    // pointer the table takes.
    static int renames = 0;
    const eng::FileSystemCalls saved = eng::fileSystemCalls();
    eng::fileSystemCalls().rename = [](const char* from, const char* to) {
        ++renames;
        return ::rename(from, to);
    };
    // The rows build on each other and must stay in this order: "the same value again" costs
    // nothing only because the first row stored 3, and the row after the restart relies on that 3
    // having been read back from disk.
    const struct {
        const char* what;
        void (*change)();
        int renames; // the file and its backup: 2 for a write
    } cases[] = {
        {"a new value", [] { settings().setInt("Completlevel", 3); }, 2},
        {"nothing", [] {}, 0},
        {"the same value again", [] { settings().setInt("Completlevel", 3); }, 0},
        {"a restart", [] { reopen(); }, 0},
        {"the same value after a restart", [] { settings().setInt("Completlevel", 3); }, 0},
        {"another value", [] { settings().setFloat("Scale_Ratio", 0.5f); }, 2},
    };
    for (const auto& c : cases) {
        // Cleared before the change, so that a rename caused by the change itself would be counted
        // too.
        renames = 0;
        c.change();
        EXPECT_TRUE(settings().flush()) << c.what;
        EXPECT_EQ(renames, c.renames) << c.what;
    }
    eng::fileSystemCalls() = saved;
    reopen();
    EXPECT_EQ(settings().getInt("Completlevel"), 3);
    EXPECT_EQ(settings().getFloat("Scale_Ratio"), 0.5f);
}

// The backup is the last good copy: whatever the file cannot give is taken from it, and a write
// never leaves out of the new backup an entry the old one held.
TEST_F(EngineTest, WhatTheFileCannotGiveIsTakenFromTheBackupAndNeverLeftOutOfIt) {
    const std::string folder = harness().writableDir() + "/";
    const struct {
        const char* what;
        std::string file; // beside a backup holding level 3 and the language pick
    } cases[] = {
        {"a damaged level",
         R"({"format":1,"values":{"Completlevel":{"int":"3"},"Scale_Ratio":{"float":0.5}}})"},
        {"no level", R"({"format":1,"values":{"Scale_Ratio":{"float":0.5}}})"},
        {"no values at all", R"({"format":1,"values":{}})"},
        {"a file that is not one", "{\"values\": {\"Complet"},
        {"no file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At this point the file is the backup renamed by the round before, and no backup is left.
        // Removing it gives an empty store, so the two values below are new and the flush writes a
        // fresh file and backup.
        std::filesystem::remove(settings().filePath());
        settings().setInt("Completlevel", 3);
        settings().setBool("IsLocalAppLanguage", true);
        ASSERT_TRUE(settings().flush());
        reopen();
        std::filesystem::remove(settings().filePath());
        if (!c.file.empty()) writeRaw(settings().filePath(), c.file);
        std::filesystem::remove(folder + eng::Settings::kDamagedCopyName);

        reopen();
        EXPECT_EQ(settings().getInt("Completlevel"), 3);
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage"));
        // The next save: a value of the file's own, then another change.
        ASSERT_TRUE(settings().flush());
        // A second save with a real change follows the first, so entries that came only from the
        // backup have to pass through two rewrites.
        settings().setBool("Ad_Gravity_Bottom", true);
        ASSERT_TRUE(settings().flush());
        // The backup alone, as the next process would read it if the file were lost.
        std::filesystem::rename(folder + eng::Settings::kBackupName, settings().filePath());
        reopen();
        EXPECT_EQ(settings().getInt("Completlevel"), 3) << "the backup lost the level";
        EXPECT_TRUE(settings().getBool("IsLocalAppLanguage"));
        EXPECT_TRUE(settings().getBool("Ad_Gravity_Bottom"));
        // Forgets the values just read, so that the next round does not start with them in memory
        // after their file is removed.
        reopen();
    }
}
