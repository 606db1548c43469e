// Where files are: the read-only resource folder (pictures, sounds, particle and skeleton files)
// and the application's writable directory (settings, saved pictures).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace eng {

// ---- Reading files that come from outside the program

// Whatever a file claims, these are the most bytes read of it. A picture or a sound of the pack is
// well under a megabyte; a skeleton, an atlas or a particle list a few kilobytes.
inline constexpr size_t kMostResourceBytes = size_t(64) << 20;
inline constexpr size_t kMostTextResourceBytes = size_t(4) << 20;

enum class FileReadStatus {
    Read,
    Missing,    // no file at that path
    Refused,    // not a regular file (a device, a FIFO, a folder), or larger than the cap
    Unreadable, // there, but the system would not read it (permissions, an I/O error)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string contents; // the whole file, when read
    std::string problem;  // why it was not read, for a log line ("not a regular file", ...)
    bool isRead() const { return status == FileReadStatus::Read; }
};

// Reads a whole file that anyone could have put there (a resource, the settings, a host's own
// file). Only a regular file of at most `mostBytes` is read: a link to /dev/zero, a FIFO or a huge
// sparse file is refused at once, without blocking and without reading any of it. Every reader of
// outside files goes through here.
FileRead readOutsideFile(const std::string& path, size_t mostBytes);
// The same checks, but only the first `count` bytes are read (fewer if the file is shorter):
// enough to know a picture's size from its header.
FileRead readOutsideFileStart(const std::string& path, size_t count, size_t mostBytes);

class FileUtils {
public:
    static FileUtils& instance();
    static void reset();

    void setResourceRoot(std::string directory);
    const std::string& resourceRoot() const { return resourceRoot_; }
    // The full path of a resource file name, or empty if there is no such file.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }
    // True for a relative name without "..": one that cannot leave the resource folder. Readers of
    // files that name other resources (an atlas's pages, a particle list's picture) refuse others.
    static bool isNameInsideResources(const std::string& filename);
    // A resource file's bytes (at most kMostResourceBytes), through readOutsideFile. Empty when it
    // cannot be read; then `problem`, if given, says why.
    std::optional<std::vector<unsigned char>> readResource(const std::string& filename,
                                                           std::string* problem = nullptr) const;
    // A resource file's text (at most kMostTextResourceBytes), through readOutsideFile: when it is
    // not read, the status tells a missing file from a refused one and the problem says why.
    FileRead readResourceText(const std::string& filename) const;

    // Where resources arrive while the game runs (a browser fetching them over the network), they
    // come in groups, each named after the screen that needs it. Such a host says which groups are
    // all there yet; with no check set (every other host) every group is.
    using ResourceGroupCheck = std::function<bool(const std::string& group)>;
    void setResourceGroupCheck(ResourceGroupCheck check) { groupCheck_ = std::move(check); }
    bool isResourceGroupReady(const std::string& group) const { return !groupCheck_ || groupCheck_(group); }

    // The writable directory; created on first use. Ends with '/'.
    void setWritablePath(std::string directory);
    const std::string& writablePath() const { return writablePath_; }

private:
    std::string resourceRoot_;
    std::string writablePath_;
    ResourceGroupCheck groupCheck_;
};

// Writes a whole file safely: into a temporary file beside it with a name no other writer uses,
// flushed to disk, the folder synced, then renamed over the old one and the folder synced again, so
// a crash or a power loss leaves either the old or the new contents, never a torn file, and two
// processes writing the same file at once leave one whole file (the last writer's).
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error = nullptr);

// Writes a whole file under a name that nothing has yet: into a hidden temporary file beside it,
// flushed to disk, then given the name only if the name is still free. It never replaces a file
// and never follows a link at the name (a dangling one included); a write that fails (a full
// disk) leaves nothing behind.
enum class NewFileWrite { Written, NameTaken, Failed };
NewFileWrite writeNewFileAtomically(const std::string& path, const std::string& contents,
                                    std::string* error = nullptr);

// The system calls a safe write goes through. Tests replace them to watch the order of the calls
// or to make a write fail the way a full disk does; everything else leaves them alone.
struct FileSystemCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
FileSystemCalls& fileSystemCalls();

} // namespace eng
