#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static FileUtils& utils = *new FileUtils();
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

namespace {

// Opens `path` for reading if it is a regular file of at most `mostBytes`; -1 otherwise, with
// `result` saying why. O_NONBLOCK keeps a FIFO from holding the open until a writer comes; for a
// regular file it changes nothing.
int openOutsideFile(const std::string& path, size_t mostBytes, FileRead& result, off_t& size) {
    // Looked at before it is opened, so no device is ever opened (opening one can have effects of
    // its own); and again once open, in case it was swapped in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::Refused;
        result.problem = "not a regular file";
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        result.status = missing ? FileReadStatus::Missing : FileReadStatus::Unreadable;
        result.problem =
            missing ? std::string("missing") : std::string("unreadable: ") + std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        result.status = FileReadStatus::Unreadable;
        result.problem = std::string("unreadable: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::Refused;
        result.problem = "not a regular file";
        ::close(fd);
        return -1;
    }
    if (info.st_size < 0 || uint64_t(info.st_size) > uint64_t(mostBytes)) {
        result.status = FileReadStatus::Refused;
        result.problem = "larger than the " + std::to_string(mostBytes) + " bytes such a file may have (" +
                         std::to_string(info.st_size) + ")";
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

FileRead readOutside(const std::string& path, size_t wanted, size_t mostBytes) {
    FileRead result;
    off_t size = 0;
    const int fd = openOutsideFile(path, mostBytes, result, size);
    if (fd < 0) return result;
    std::string& contents = result.contents;
    contents.reserve(std::min(wanted, size_t(size)));
    // In pieces up to `wanted` or the end: a file that grows while it is read still stops there.
    constexpr size_t kPiece = size_t(1) << 16;
    while (contents.size() < wanted) {
        const size_t had = contents.size();
        contents.resize(had + std::min(kPiece, wanted - had));
        const ssize_t n = ::read(fd, contents.data() + had, contents.size() - had);
        contents.resize(had + size_t(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = FileReadStatus::Unreadable;
            result.problem = std::string("unreadable: ") + std::strerror(errno);
            std::string().swap(contents);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
    }
    ::close(fd);
    if (contents.size() > mostBytes) { // it grew past the cap since it was looked at
        result.status = FileReadStatus::Refused;
        result.problem = "larger than the " + std::to_string(mostBytes) + " bytes such a file may have";
        std::string().swap(contents);
        return result;
    }
    result.status = FileReadStatus::Read;
    return result;
}

// A resource's path as the reader will try it: absolute names as they are, others in the folder.
std::string resourcePath(const std::string& root, const std::string& filename) {
    if (filename.empty()) return {};
    return filename.front() == '/' ? filename : root + filename;
}

FileRead readResourceFile(const std::string& path, size_t mostBytes) {
    return path.empty() ? FileRead{FileReadStatus::Missing, {}, "missing"} : readOutsideFile(path, mostBytes);
}

} // namespace

FileRead readOutsideFile(const std::string& path, size_t mostBytes) {
    // One byte past the cap tells a file that grew beyond it after it was looked at.
    return readOutside(path, mostBytes + 1, mostBytes);
}

FileRead readOutsideFileStart(const std::string& path, size_t count, size_t mostBytes) {
    return readOutside(path, std::min(count, mostBytes), mostBytes);
}

std::optional<std::vector<unsigned char>> FileUtils::readResource(const std::string& filename,
                                                                  std::string* problem) const {
    FileRead read = readResourceFile(resourcePath(resourceRoot_, filename), kMostResourceBytes);
    if (!read.isRead()) {
        if (problem) *problem = read.problem;
        return std::nullopt;
    }
    return std::vector<unsigned char>(read.contents.begin(), read.contents.end());
}

FileRead FileUtils::readResourceText(const std::string& filename) const {
    return readResourceFile(resourcePath(resourceRoot_, filename), kMostTextResourceBytes);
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

// Writes `contents` into a new file made from `temporary` (a mkostemp pattern, replaced by the
// name it got), flushed to disk and closed, and makes that name durable in `directory`. A name of
// its own, made with O_EXCL, so another writer never writes into it and no link at it is
// followed. On failure nothing is left behind and `error` says why.
bool writeTemporaryFile(std::string& temporary, const std::string& directory, const std::string& contents,
                        std::string* error) {
    const FileSystemCalls& calls = fileSystemCalls();
    auto fail = [&](const char* what, int fd) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        if (error) *error = std::string(what) + ": " + std::strerror(saved);
        errno = saved;
        return false;
    };
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::string("open: ") + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = calls.write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("write", fd);
        written += size_t(n);
    }
    if (calls.fsync(fd) != 0) return fail("fsync", fd);
    if (::close(fd) != 0) return fail("close", -1);
    // The temporary file's name is on disk before it takes the real one.
    if (!syncFolder(directory)) return fail("sync folder", -1);
    return true;
}

// Gives `from` the name `to` only if nothing has that name yet, not even a dangling link.
bool renameIfFree(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without a no-replace rename: a hard link fails on any name that is there.
    if (::link(from, to) != 0) return false;
    ::unlink(from);
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
    std::string temporary = path + ".tmp-XXXXXX";
    const std::string directory = fs::path(path).parent_path().string();
    if (!writeTemporaryFile(temporary, directory, contents, error)) return false;
    if (fileSystemCalls().rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        if (error) *error = std::string("rename: ") + std::strerror(saved);
        return false;
    }
    // The rename itself is on disk before the write counts as done.
    if (!syncFolder(directory)) {
        if (error) *error = std::string("sync folder after rename: ") + std::strerror(errno);
        return false;
    }
    return true;
}

NewFileWrite writeNewFileAtomically(const std::string& path, const std::string& contents,
                                    std::string* error) {
    const fs::path target(path);
    const std::string directory = target.parent_path().string();
    // Hidden while it is written, so a half-written file never shows among the others.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    if (!writeTemporaryFile(temporary, directory, contents, error)) return NewFileWrite::Failed;
    if (!renameIfFree(temporary.c_str(), path.c_str())) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        if (saved == EEXIST) return NewFileWrite::NameTaken;
        if (error) *error = std::string("rename: ") + std::strerror(saved);
        return NewFileWrite::Failed;
    }
    if (!syncFolder(directory)) {
        if (error) *error = std::string("sync folder after rename: ") + std::strerror(errno);
        ::unlink(path.c_str());
        return NewFileWrite::Failed;
    }
    return NewFileWrite::Written;
}

} // namespace eng
