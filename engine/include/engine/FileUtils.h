// Where files are: the read-only resource folder (pictures, sounds, particle and skeleton files)
// and the application's writable directory (settings, saved pictures).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace eng {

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
    std::optional<std::vector<unsigned char>> readResource(const std::string& filename) const;
    std::optional<std::string> readResourceText(const std::string& filename) const;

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

// The system calls a safe write goes through. Tests replace them to watch the order of the calls
// or to make a write fail the way a full disk does; everything else leaves them alone.
struct FileSystemCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
FileSystemCalls& fileSystemCalls();

} // namespace eng
