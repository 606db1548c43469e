// Files that are not what their names promise: a link to an endless device, a FIFO nobody writes
// to, a folder, a huge sparse file. Every reader of files from outside the program is tested
// with these, and must refuse each at once (a FIFO must not block it, /dev/zero must not fill
// memory, a sparse file must not be read).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

enum class HostileFile { LinkToDevZero, Fifo, Folder, SparseTwoGigabytes };

struct HostileFileCase {
    HostileFile kind;
    const char* what;
};

inline constexpr HostileFileCase kHostileFiles[] = {
    {HostileFile::LinkToDevZero, "a link to /dev/zero"},
    {HostileFile::Fifo, "a FIFO"},
    {HostileFile::Folder, "a folder"},
    {HostileFile::SparseTwoGigabytes, "a 2 GB sparse file"},
};

// Puts `kind` at `path` in place of whatever was there. A sparse file starts with `start` (a
// file's good beginning, such as a picture's header) and is then extended to 2 GB of holes,
// which take no disk space.
inline void makeHostileFile(const std::string& path, HostileFile kind, const std::string& start = {}) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (kind) {
    case HostileFile::LinkToDevZero:
        std::filesystem::create_symlink("/dev/zero", path, ec);
        break;
    case HostileFile::Fifo:
        if (::mkfifo(path.c_str(), 0644) != 0) ec = std::error_code(errno, std::generic_category());
        break;
    case HostileFile::Folder:
        std::filesystem::create_directory(path, ec);
        break;
    case HostileFile::SparseTwoGigabytes: {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            ec = std::error_code(errno, std::generic_category());
            break;
        }
        std::fwrite(start.data(), 1, start.size(), file);
        std::fclose(file);
        if (::truncate(path.c_str(), off_t(2) << 30) != 0)
            ec = std::error_code(errno, std::generic_category());
        break;
    }
    }
    ASSERT_FALSE(ec) << "cannot make " << path << ": " << ec.message();
}

} // namespace testing_support
