// Feeds arbitrary texts to the host's view-scale callback on a running game: whatever arrives,
// the game must not crash, the horizontal scale never changes, and a text with no leading digits
// changes nothing.
#include "AppEntry.h"
#include "GameState.h"

#include "engine/Engine.h"

#include <cctype>
#include <string>
#include <unistd.h>

namespace {

void launchOnce() {
    static bool launched = false;
    if (launched) return;
    launched = true;
    eng::setLogSink([](const eng::LogLine&) {});
    char pattern[] = "/tmp/pawvella-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    eng::FileUtils::instance().setWritablePath(dir ? dir : "/tmp");
    eng::Director::instance().setWindowSize({768, 1024});
    game::nativeInit(768, 1024);
    eng::Director::instance().mainLoop(1.0 / 60);
}

bool hasLeadingDigits(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    launchOnce();
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0')); // the host hands over a C string
    eng::Director& director = eng::Director::instance();
    float pixelsBefore = gameState.ScalePixels;
    game::onScaleMyView(text.c_str());
    for (int i = 0; i < 40; ++i)
        director.mainLoop(1.0 / 60);
    eng::Scene* scene = director.getRunningScene();
    if (!scene || scene->getScaleX() != 1.0f) __builtin_trap();
    if (!hasLeadingDigits(text) && gameState.ScalePixels != pixelsBefore) __builtin_trap();
    return 0;
}
