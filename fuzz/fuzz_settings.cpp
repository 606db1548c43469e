// Feeds arbitrary bytes to the settings file reader: it must read them as settings or as
// defaults, never crash, and a flush afterwards must write a file that reads back the same.
#include "engine/Engine.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string directory() {
    static std::string dir = [] {
        char pattern[] = "/tmp/pawvella-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::setLogSink([](const eng::LogLine&) {});
    eng::FileUtils::instance().setWritablePath(directory());
    eng::Settings::reset();
    eng::Settings& settings = eng::Settings::instance();
    {
        std::ofstream out(settings.filePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    int level = settings.getInt("Completlevel");
    bool picked = settings.getBool("IsLocalAppLanguage");
    float scale = settings.getFloat("Scale_Ratio");
    if (!settings.flush()) __builtin_trap();
    eng::Settings::reset();
    if (settings.getInt("Completlevel") != level || settings.getBool("IsLocalAppLanguage") != picked)
        __builtin_trap();
    float again = settings.getFloat("Scale_Ratio");
    // Non-finite floats cannot be stored and are written as 0.
    if (!(again == scale || (!std::isfinite(scale) && again == 0.0f))) __builtin_trap();
    return 0;
}
