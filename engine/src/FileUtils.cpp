#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::reset() {
    instance() = FileUtils();
}

void FileUtils::setResourceRoot(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    resourceRoot_ = std::move(directory);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    std::error_code ec;
    if (filename.front() == '/') return fs::is_regular_file(filename, ec) ? filename : std::string();
    std::string path = resourceRoot_ + filename;
    return fs::is_regular_file(path, ec) ? path : std::string();
}

std::optional<std::vector<unsigned char>> FileUtils::readResource(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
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
    if (ec)
        logf(LogLevel::Warning, "files", "cannot create writable directory %s: %s", directory.c_str(),
             ec.message().c_str());
    writablePath_ = std::move(directory);
}

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open");
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail("write");
        }
        written += size_t(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail("fsync");
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return fail("rename");
    }
    // Make the rename itself durable.
    std::string directory = fs::path(path).parent_path().string();
    int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace eng
