/*
 * Finds and reads resource files under a root folder, keeps the writable folder's path, and
 * replaces files in one step. Reading goes from the text form through the byte form to the path
 * lookup, and a miss travels back as an empty optional. Writing goes through a temporary file that
 * is synced and then renamed, using a replaceable table of system calls.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::reset() {
    // Assigning a fresh object puts the paths back to their defaults while references from
    // instance() stay valid.
    instance() = FileUtils();
}

void FileUtils::setResourceRoot(std::string directory) {
    // The lookup joins root and name by plain concatenation, so "data" has to become "data/". An
    // empty root stays empty and leaves names relative to the working directory.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    resourceRoot_ = std::move(directory);
}

// Judges the text of the name without touching the disk. "a/../b" is refused although it would end
// up inside, while "a..b" passes because just a whole ".." part counts.
bool FileUtils::isNameInsideResources(const std::string& filename) {
    const fs::path path(filename);
    if (filename.empty() || path.is_absolute() || path.has_root_name()) return false;
    for (const fs::path& part : path)
        if (part == "..") return false;
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    std::error_code ec;
    // Absolute names bypass the root. The error_code form reports trouble as false instead of
    // throwing, so a missing file or a folder gives an empty string.
    if (filename.front() == '/') return fs::is_regular_file(filename, ec) ? filename : std::string();
    std::string path = resourceRoot_ + filename;
    return fs::is_regular_file(path, ec) ? path : std::string();
}

std::optional<std::vector<unsigned char>> FileUtils::readResource(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives nullopt, whereas an existing empty file gives an empty vector.
    if (!in) return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> FileUtils::readResourceText(const std::string& filename) const {
    auto bytes = readResource(filename);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void FileUtils::setWritablePath(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    std::error_code ec;
    if (!directory.empty()) fs::create_directories(directory, ec);
    // A failure is logged and the path is stored all the same.
    if (ec)
        logf(LogLevel::Warning, "files", "cannot create writable directory %s: %s", directory.c_str(),
             ec.message().c_str());
    writablePath_ = std::move(directory);
}

// Returned by mutable reference so that a caller can swap single calls; the writer below takes
// write, fsync and rename from here.
FileSystemCalls& fileSystemCalls() {
    static FileSystemCalls calls{::write, ::fsync, ::rename};
    return calls;
}

namespace {

// Makes the folder's list of names durable (a new file, a rename). False if the folder cannot be
// opened or synced.
bool syncFolder(const std::string& directory) {
    // A bare name such as "save.dat" has an empty parent path, which stands for the current
    // directory.
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fileSystemCalls().fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

// Returns false on failure and, if error is given, stores the failed step with its errno text.
// Until the rename succeeds, path keeps its old contents.
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
    const FileSystemCalls& calls = fileSystemCalls();
    // Placed beside the target because rename cannot cross file systems. mkostemp overwrites the
    // X's in this string, so it later holds the real name.
    std::string temporary = path + ".tmp-XXXXXX";
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    auto failAndRemove = [&](const char* what) {
        // unlink may change errno, which fail still needs for its message.
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return fail(what);
    };
    // A name of its own, so another process writing the same file at the same time never writes
    // into this one.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail("open");
    ::fchmod(fd, 0644);
    size_t written = 0;
    // write may take fewer bytes than offered: if 6 of 10 go out, the next round sends 4 from
    // offset 6.
    while (written < contents.size()) {
        ssize_t n = calls.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return failAndRemove("write");
        }
        written += size_t(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name pointing
    // at incomplete contents.
    if (calls.fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return failAndRemove("fsync");
    }
    if (::close(fd) != 0) return failAndRemove("close");
    std::string directory = fs::path(path).parent_path().string();
    // The temporary file's name is on disk before it replaces the old one...
    if (!syncFolder(directory)) return failAndRemove("sync folder");
    // Other processes see either the old file or the new one. Once this succeeds the temporary
    // name is gone, so the last failure path has nothing to remove, and the new contents are
    // already in place even though it returns false.
    if (calls.rename(temporary.c_str(), path.c_str()) != 0) return failAndRemove("rename");
    // ...and the rename itself is on disk before the write counts as done.
    if (!syncFolder(directory)) return fail("sync folder after rename");
    return true;
}

} // namespace eng
