/*
 * Works out what a desktop run was asked to do and where its files belong. parseOptions turns the
 * argument list into one DesktopOptions, or an error text, and checks combinations only once every
 * argument has been read. The folder and language functions never touch the process environment
 * directly: they take a lookup function, and processEnvironment is the real one, with HOME made
 * dependable by environmentWithHome. Folder results end in '/', so callers can append a file name
 * as it is, and an empty string means no folder was found.
 */
#include "DesktopOptions.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace desktop {

namespace {

// The whole text has to be the number: "12px" stops before the end, and an empty or overflowing
// text sets an error code, so each gives false. `out` may already have been written by then
// ("12px" leaves 12), so it means nothing after a false.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && at == end;
}

// Same whole-text rule as parseInt. from_chars ignores the locale and takes only '.' as the
// decimal point, which leaves the comma free to part X from Y in a tap.
bool parseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && at == end;
}

// Splits at the first x, so "800x600x2" fails because "600x2" is no whole number. Both sides must
// lie within 16 to 8192. The width may have been stored although the height is then refused;
// callers drop the whole result in that case.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width >= 16 &&
           height >= 16 && width <= 8192 && height <= 8192;
}

// "X,Y@FRAME"
bool parseTap(const std::string& text, ScriptedTap& tap) {
    // "100,200.5@3" has its comma at 3 and its '@' at 9, so Y is the 9 - 3 - 1 = 5 characters
    // "200.5" and the frame is 3. An '@' before the comma is refused first, since that length
    // would wrap round.
    size_t comma = text.find(','), at = text.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
    return parseFloat(text.substr(0, comma), tap.x) &&
           parseFloat(text.substr(comma + 1, at - comma - 1), tap.y) &&
           parseInt(text.substr(at + 1), tap.frame) && tap.frame >= 1;
}

// An empty directory stays empty, because adding the slash would turn "none" into the root folder.
std::string withSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

} // namespace

// Written by hand, with nothing tying it to the code: a new option needs a line here as well as a
// branch in parseOptions, and 576x768 and 60 frames repeat the defaults in DesktopOptions and
// kDefaultHeadlessFrames.
std::string usage() {
    return "usage: pawvella [options]\n"
           "  --size WxH          window size in pixels (default: as it was last left, else 3:4\n"
           "                      and most of the screen's height; headless 576x768)\n"
           "  --fullscreen        start in fullscreen (F11 or Alt+Enter switches)\n"
           "  --resources DIR     where the pictures and sounds are (default: the build's Resources)\n"
           "  --data-dir DIR      where settings and saved pictures go (default: $PAWVELLA_DATA_DIR,\n"
           "                      else $XDG_DATA_HOME/Pawvella or ~/.local/share/Pawvella)\n"
           "  --language CODE     two-letter device language (default: from the locale)\n"
           "  --no-vsync          do not wait for the display between frames\n"
           "  --redraw-all        draw every frame whole (default: only what changed, and nothing\n"
           "                      while the picture is still)\n"
           "  --renderer R        what draws in the window: auto (default: surface when there is no\n"
           "                      graphics card, else sdl), sdl (SDL's renderer, on OpenGL where\n"
           "                      there is one), gles (the OpenGL ES 2 renderer a mobile host uses)\n"
           "                      or surface (in software on the window's surface, sending it only\n"
           "                      what changed)\n"
           "  --resolution R      pixels each frame is drawn at before it fills the window: auto\n"
           "                      (default: the game's own 768x1024 when there is no graphics\n"
           "                      card, else the window's), full, or WxH at most\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   after the last frame, save what is on screen as a PNG\n"
           "  --headless          no window: draw in memory on the software renderer, silent sound\n"
           "                      device, 1/60 s per frame (60 frames unless --frames says)\n"
           "  --tap X,Y@FRAME     tap at window pixel (X, Y), origin bottom-left, in frame FRAME;\n"
           "                      may be repeated\n"
           "  --autoplay          play the whole game from a fresh install (a new data folder unless\n"
           "                      --data-dir says), print each milestone, exit 0 only if all happened\n"
           "  --screenshots DIR   with --autoplay: save a picture at every milestone\n"
           "  --play-script FILE  with --autoplay: write every touch and milestone by frame, so another\n"
           "                      host can replay the same play\n"
           "  --seed N            seed the game's random choices (voices, faces) so runs repeat\n"
           "  --verbose           also log the host calls a desktop does not serve (ads, analytics,\n"
           "                      promotion) and when the first frame was drawn\n"
           "Mouse: one finger. Hold Ctrl while pressing for a second finger mirrored about the window\n"
           "centre (pinch and turn), or Shift for one mirrored about the press point. Escape or\n"
           "Backspace: the back key (on the title, hold it to quit). F11 or Alt+Enter: fullscreen. + and -:\n"
           "volume.\n";
}

// Stops at the first argument it cannot accept. When an option is repeated the last one wins,
// except --tap, which adds to the list. --help only sets a flag, so a bad argument after it still
// gives an error.
std::optional<DesktopOptions> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    DesktopOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Moves `i` on to the value, so the loop does not read it again as an option. Whatever
        // follows is taken, even if it looks like an option: "--screenshot --headless" names a
        // file "--headless". `option` still refers to the option's own string afterwards, so later
        // messages name the right one.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = option + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            options.showHelp = true;
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--autoplay") {
            options.autoplay = true;
        } else if (option == "--fullscreen") {
            options.fullscreen = true;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--no-vsync") {
            options.vsync = false;
        } else if (option == "--redraw-all") {
            options.redrawAll = true;
        } else if (option == "--renderer") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (*v == "auto") {
                options.renderer = WindowRenderer::Automatic;
            } else if (*v == "sdl") {
                options.renderer = WindowRenderer::Sdl;
            } else if (*v == "gles") {
                options.renderer = WindowRenderer::Gles;
            } else if (*v == "surface") {
                options.renderer = WindowRenderer::Surface;
            } else {
                error = "--renderer wants auto, sdl, gles or surface, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (option == "--size") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (!parseSize(*v, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels (16 to 8192), not \"" + *v + "\"";
                return std::nullopt;
            }
            options.sizeGiven = true;
        } else if (option == "--resources" || option == "--data-dir" || option == "--screenshot" ||
                   option == "--language" || option == "--screenshots" || option == "--play-script") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            // In these fields an empty string means "not given", so accepting one would silently
            // bring back the default.
            if (v->empty()) {
                error = option + " needs a value";
                return std::nullopt;
            }
            if (option == "--resources") options.resourceDir = *v;
            if (option == "--data-dir") options.dataDir = *v;
            if (option == "--screenshot") options.screenshot = *v;
            if (option == "--language") options.languageCode = *v;
            if (option == "--screenshots") options.screenshotsDir = *v;
            if (option == "--play-script") options.playScript = *v;
        } else if (option == "--resolution") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            if (*v == "auto") {
                options.resolution = FrameResolution::Automatic;
            } else if (*v == "full") {
                // Tried after the two words, so anything else has to be a size. The numbers matter
                // only with Capped; a later "--resolution full" may leave them set without effect.
                options.resolution = FrameResolution::Full;
            } else if (parseSize(*v, options.resolutionWidth, options.resolutionHeight)) {
                options.resolution = FrameResolution::Capped;
            } else {
                error = "--resolution wants auto, full or WIDTHxHEIGHT in pixels (16 to 8192), not \"" + *v +
                        "\"";
                return std::nullopt;
            }
        } else if (option == "--frames") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            // 0 is refused because it stands for "no --frames given", which the headless default
            // below relies on.
            if (!parseInt(*v, options.frames) || options.frames < 1) {
                error = "--frames wants a whole number of frames, 1 or more, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (option == "--seed") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            // Read as a signed int so that "-1" is refused and not wrapped into a huge unsigned
            // seed; the largest seed is therefore 2147483647. 0 is a real seed, distinct from the
            // unset optional.
            int seed = 0;
            if (!parseInt(*v, seed) || seed < 0) {
                error = "--seed wants a whole number, 0 or more, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.seed = unsigned(seed);
        } else if (option == "--tap") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            ScriptedTap tap;
            if (!parseTap(*v, tap)) {
                error = "--tap wants X,Y@FRAME (window pixels, frame 1 or later), not \"" + *v + "\"";
                return std::nullopt;
            }
            options.taps.push_back(tap);
        } else {
            error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
    }
    // These checks wait until the loop is done so that the order of options does not matter:
    // "--tap 10,10@1 --headless" is as good as the reverse.
    if (options.headless && options.frames == 0) options.frames = kDefaultHeadlessFrames;
    if (!options.playScript.empty() && !options.autoplay) {
        error = "--play-script works only with --autoplay";
        return std::nullopt;
    }
    // Only an explicit gles clashes with headless; auto, sdl and surface pass.
    if (options.headless && options.renderer == WindowRenderer::Gles) {
        error = "--renderer gles draws in a window; headless runs draw on the software renderer";
        return std::nullopt;
    }
    if (!options.taps.empty() && !options.headless) {
        error = "--tap works only with --headless";
        return std::nullopt;
    }
    if (!options.screenshotsDir.empty() && !options.autoplay) {
        error = "--screenshots works only with --autoplay";
        return std::nullopt;
    }
    return options;
}

// `fillsOnCpu` and the canvas count only for Automatic. With a 768x1024 canvas, Automatic gives
// {768, 1024} on a CPU and {0, 0} otherwise, while Capped gives the asked size on either.
std::pair<int, int> frameResolution(const DesktopOptions& options, bool fillsOnCpu, int canvasWidth,
                                    int canvasHeight) {
    switch (options.resolution) {
    case FrameResolution::Full:
        return {0, 0};
    case FrameResolution::Capped:
        return {options.resolutionWidth, options.resolutionHeight};
    // Leaves the switch for the rule below it; an enumerator added without a case would end up
    // there too.
    case FrameResolution::Automatic:
        break;
    }
    if (!fillsOnCpu) return {0, 0};
    return {canvasWidth, canvasHeight};
}

std::string passwordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure to suggest, hence the fallback size.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the entry did not fit, so the buffer doubles and the call is repeated. From
    // 16384 bytes that is at most six doublings, up to 1 MiB, after which it gives up.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    // pw_dir points into `buffer`, which dies with this call, so the path is copied out. `found`
    // is null when the user has no entry or the lookup failed.
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

// The home is settled here, once, and not at each lookup. `accountHome` is called only when HOME
// is unset, empty or relative, and its answer must be absolute too, or HOME counts as unset.
EnvironmentLookup environmentWithHome(EnvironmentLookup environment,
                                      const std::function<std::string()>& accountHome) {
    const char* given = environment("HOME");
    std::string home = given && *given == '/' ? std::string(given) : accountHome();
    if (home.empty() || home.front() != '/') home.clear();
    // The returned lookup owns `home`, so the pointer it gives for HOME lasts only as long as that
    // lookup object. `environment` is moved in here, after its last use above.
    return [environment = std::move(environment), home = std::move(home)](const char* name) -> const char* {
        if (std::string_view(name) == "HOME") return home.empty() ? nullptr : home.c_str();
        return environment(name);
    };
}

const char* processEnvironment(const char* name) {
    // Being static, it keeps the HOME pointer valid for the rest of the run. A later change to
    // HOME goes unnoticed, while other variables are read afresh on each call.
    static const EnvironmentLookup lookup =
        environmentWithHome([](const char* variable) -> const char* { return std::getenv(variable); });
    return lookup(name);
}

// The first two sources are used as given, even if relative, and get no subfolder. XDG_DATA_HOME
// counts only when absolute and gets one: "/srv/data" becomes "/srv/data/Pawvella/".
std::string dataDirectory(const DesktopOptions& options, const EnvironmentLookup& environment) {
    if (!options.dataDir.empty()) return withSlash(options.dataDir);
    const char* own = environment("PAWVELLA_DATA_DIR");
    if (own && *own) return withSlash(own);
    const char* xdg = environment("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return withSlash(xdg) + "Pawvella/";
    const char* home = environment("HOME");
    if (home && *home) return withSlash(home) + ".local/share/Pawvella/";
    return {};
}

std::string readDesktopFile(const std::string& path) {
    eng::FileRead read = eng::readOutsideFile(path, kMostDesktopFileBytes);
    // A missing file is an ordinary case and passes silently; any other failure is logged with its
    // reason, and the caller goes on with what is returned.
    if (read.status != eng::FileReadStatus::Read && read.status != eng::FileReadStatus::Missing)
        eng::logf(eng::LogLevel::Warning, "desktop", "%s is not read: %s", path.c_str(),
                  read.problem.c_str());
    return std::move(read.contents);
}

// Only absolute paths are accepted from the two XDG variables; a relative one is passed over as if
// unset. The config file is read only when XDG_PICTURES_DIR does not settle the matter.
std::string picturesDirectory(const EnvironmentLookup& environment,
                              const std::function<std::string(const std::string&)>& readFile) {
    const char* own = environment("XDG_PICTURES_DIR");
    if (own && *own == '/') return withSlash(own);
    const char* homeValue = environment("HOME");
    if (!homeValue || !*homeValue) return {};
    const std::string home = withSlash(homeValue);
    const char* config = environment("XDG_CONFIG_HOME");
    const std::string dirs =
        readFile((config && *config == '/' ? withSlash(config) : home + ".config/") + "user-dirs.dirs");
    // A line such as XDG_PICTURES_DIR="$HOME/Pictures", as xdg-user-dirs writes it.
    size_t start = 0;
    while (start < dirs.size()) {
        size_t end = dirs.find('\n', start);
        // A last line without a newline still counts; `start` then passes the end and the loop
        // stops.
        if (end == std::string::npos) end = dirs.size();
        std::string line = dirs.substr(start, end - start);
        start = end + 1;
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The key must open the line, so a commented or indented line is skipped. The length test
        // makes sure the closing quote is not the key's own opening one: the bare 18-character key
        // also ends in a quote, and the length worked out next would wrap below zero.
        if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // `home` already ends in '/', so the six characters of "$HOME/" are replaced whole:
        // "$HOME/Images" becomes "/home/user/Images".
        if (value.rfind("$HOME/", 0) == 0) value = home + value.substr(6);
        // A value that is the home folder itself, with or without its slash, is passed over, so
        // pictures do not land loose in it. The search then goes on to later lines and finally to
        // Pictures/.
        if (!value.empty() && value.front() == '/' && value != home && value + "/" != home)
            return withSlash(value);
    }
    return home + "Pictures/";
}

// The name is only as fine as one second, so two pictures shared within the same second get the
// same name; numberedPicturePath can tell them apart.
std::string sharedPictureName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "Pawvella-%Y-%m-%d-%H%M%S.png", &local);
    return name;
}

// `name` must end in a four-character extension such as ".png", as sharedPictureName's do, since
// the last four characters are cut and ".png" put back: "a.png" with 2 gives "a-2.png". A number
// below 1 acts like 1.
std::string numberedPicturePath(const std::string& folder, const std::string& name, int number) {
    const std::string base = withSlash(folder);
    if (number <= 1) return base + name;
    return base + name.substr(0, name.size() - 4) + "-" + std::to_string(number) + ".png";
}

// A variable that is empty, or whose value yields no language, does not end the search; the next
// one is tried, then the preferred list. The result is never empty.
std::string deviceLanguageCode(const EnvironmentLookup& environment,
                               const std::vector<std::string>& preferred) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        if (!value || !*value) continue;
        std::string language = languageOfLocale(value);
        if (!language.empty()) return language;
    }
    for (const std::string& locale : preferred) {
        std::string language = languageOfLocale(locale);
        if (!language.empty()) return language;
    }
    return "en";
}

} // namespace desktop
