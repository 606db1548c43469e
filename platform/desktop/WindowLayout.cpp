/*
 * Decides when a resized window's picture is fitted again, computes the default window size, and
 * reads and writes the small settings file kept between runs. Reading starts from the defaults and
 * replaces only what parses and lies in range, so a damaged file costs no more than the lines that
 * are wrong.
 */
#include "WindowLayout.h"

#include "engine/FileUtils.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

namespace desktop {

// Changes at 10.0, 10.1 and 10.2 s return true, false, false: each one restarts the wait, and
// settled() then gives its single true at the first call from about 10.45 s. The very first change
// is always followed, as lastChange_ starts far in the past.
bool ResizeSettling::sizeChanged(double now) {
    const bool dragging = now - lastChange_ < kStillSeconds;
    lastChange_ = now;
    waiting_ = dragging;
    return !dragging;
}

bool ResizeSettling::settled(double now) {
    if (!waiting_ || now - lastChange_ < kStillSeconds) return false;
    waiting_ = false;
    return true;
}

// A usable 1920 x 1040 gives 663 x 884. At 600 x 1040 that width is too much, so the width becomes
// 600 and the height follows as 800.
std::pair<int, int> defaultWindowSize(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {576, 768};
    int height = usableHeight * 85 / 100;
    int width = height * 3 / 4;
    if (width > usableWidth) {
        width = usableWidth;
        height = width * 4 / 3;
    }
    return {std::max(width, 16), std::max(height, 16)};
}

std::string desktopConfigPath(const EnvironmentLookup& environment) {
    const char* xdg = environment("XDG_CONFIG_HOME");
    // A relative path is passed over, as if the variable were not set.
    if (xdg && *xdg == '/') return std::string(xdg) + "/Pawvella/desktop.conf";
    const char* home = environment("HOME");
    if (home && *home) return std::string(home) + "/.config/Pawvella/desktop.conf";
    return {};
}

namespace {
bool parseNumber(std::string_view text, int& out) {
    auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text has to be the number: "80%", " 80" and an empty value are refused, and so is
    // one too large for an int.
    return ec == std::errc() && at == text.data() + text.size();
}
} // namespace

RememberedDesktop readRememberedDesktop(const std::string& path) {
    RememberedDesktop remembered;
    std::istringstream file(readDesktopFile(path));
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Both views point into line and hold only until the next getline.
        const std::string_view key(line.data(), equals),
            value(line.data() + equals + 1, line.size() - equals - 1);
        if (key == "window") {
            const size_t x = value.find('x');
            int w = 0, h = 0;
            // Width and height are taken together or not at all, each from 16 to 8192. If a key is
            // repeated, the last acceptable line wins.
            if (x != std::string_view::npos && parseNumber(value.substr(0, x), w) &&
                parseNumber(value.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 8192 && h <= 8192) {
                remembered.width = w;
                remembered.height = h;
            }
        } else if (key == "fullscreen") {
            remembered.fullscreen = value == "1";
        } else if (key == "volume") {
            int percent = 0;
            if (parseNumber(value, percent) && percent >= 0 && percent <= 100)
                remembered.volumePercent = percent;
        }
    }
    return remembered;
}

bool writeRememberedDesktop(const std::string& path, const RememberedDesktop& desktop) {
    if (path.empty()) return false;
    std::error_code ec;
    // An error here is not reported by itself; the result comes from the write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ostringstream text;
    text << "window=" << desktop.width << 'x' << desktop.height << '\n'
         << "fullscreen=" << (desktop.fullscreen ? 1 : 0) << '\n'
         << "volume=" << desktop.volumePercent << '\n';
    return eng::writeFileAtomically(path, text.str());
}

} // namespace desktop
