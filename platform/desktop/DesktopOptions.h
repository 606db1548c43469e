// What the desktop host is asked to do: window size, folders, and the headless mode used for
// automated visual checks. Also where the defaults come from (the environment, the locale), kept
// apart from SDL so they can be tested on their own.
#pragma once

#include "Locale.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

// A tap scripted for a headless run: down in frame `frame`, up in the next one.
struct ScriptedTap {
    float x = 0, y = 0; // window pixels, origin bottom-left, y up (as the game counts)
    int frame = 0;
};

// How many pixels each frame is drawn at before it is shown in the window.
enum class FrameResolution {
    Automatic, // the game's canvas when the pixels are filled by the CPU, else the window's own
    Full,      // every pixel of the window
    Capped,    // at most resolutionWidth × resolutionHeight
};

// What draws the frames in a window. By default the host picks the cheapest: where a graphics
// card fills the pixels, SDL's renderer on OpenGL; where the CPU does (Mesa's llvmpipe, or no
// OpenGL at all), SDL's software renderer on the window's own surface, which keeps its pixels so
// that only what changed is drawn again and sent to the window (a still or gently moving screen
// then costs a small part of a whole frame; see docs/performance.md).
// Headless runs always draw on SDL's software renderer.
enum class WindowRenderer {
    Automatic, // the window's surface without a graphics card, else SDL's renderer
    Sdl,       // SDL's 2D renderer (OpenGL when there is one)
    Gles,      // our OpenGL ES 2 renderer, as on a mobile host, in an ES 2 (or GL 2.1) context
    Surface,   // SDL's software renderer on the window's surface, updated by rectangles
};

struct DesktopOptions {
    int width = 576;
    int height = 768;
    bool sizeGiven = false;   // --size: otherwise a window opens at the size it had last, or fits the screen
    bool fullscreen = false;  // --fullscreen: otherwise as the window was last left
    std::string resourceDir;  // empty: the build's resource folder
    std::string dataDir;      // empty: PAWVELLA_DATA_DIR, else the user's data directory
    std::string languageCode; // empty: from the locale
    bool headless = false;
    bool vsync = true;
    bool redrawAll = false; // --redraw-all: every frame whole, not only where it changed
    WindowRenderer renderer = WindowRenderer::Automatic;
    FrameResolution resolution = FrameResolution::Automatic;
    int resolutionWidth = 0, resolutionHeight = 0; // with Capped
    int frames = 0;                                // 0: run until closed (headless: kDefaultHeadlessFrames)
    std::string screenshot;                        // PNG written after the last frame
    std::vector<ScriptedTap> taps;
    bool autoplay = false;        // play the whole game by itself, then exit
    std::string screenshotsDir;   // with autoplay: a picture at every milestone
    std::string playScript;       // with autoplay: the touches and milestones, for another host to replay
    std::optional<unsigned> seed; // the game's random seed; unset: different every run
    bool verbose = false;         // also log what a desktop does not serve (ads, analytics, promotion)
    bool showHelp = false;
};

inline constexpr int kDefaultHeadlessFrames = 60;

// Reads the command line; nullopt with `error` set when it cannot be understood.
std::optional<DesktopOptions> parseOptions(const std::vector<std::string>& arguments, std::string& error);
std::string usage();

// The most pixels a frame is drawn at, for SdlRenderer::setRenderResolution; {0, 0} draws at the
// window's own size. Automatic caps at the canvas the game is authored on (`canvasWidth` ×
// `canvasHeight`) when `fillsOnCpu`: the pictures hold no more detail than that, and a CPU pays
// for every pixel.
std::pair<int, int> frameResolution(const DesktopOptions& options, bool fillsOnCpu, int canvasWidth,
                                    int canvasHeight);

using EnvironmentLookup = std::function<const char*(const char*)>;

// The home folder of the user running the game, from the password database; empty when it has
// none for this user.
std::string passwordDatabaseHome();
// `environment`, but with HOME always the user's home folder: $HOME when it is an absolute path,
// else `accountHome()` (a game started by a service or `env -i` has no HOME); unset when neither
// names one.
EnvironmentLookup environmentWithHome(EnvironmentLookup environment,
                                      const std::function<std::string()>& accountHome = passwordDatabaseHome);

// The process's own environment through environmentWithHome (the home looked up once).
const char* processEnvironment(const char* name);

// The writable directory: `--data-dir`, else $PAWVELLA_DATA_DIR, else $XDG_DATA_HOME/Pawvella/,
// else ~/.local/share/Pawvella/; empty without a home folder (never the working folder). Ends
// with '/'.
std::string dataDirectory(const DesktopOptions& options, const EnvironmentLookup& environment);

// One of the desktop's own small files (the remembered window, user-dirs.dirs), or empty when it
// is missing or no regular file of at most kMostDesktopFileBytes (a link to a device, a FIFO, a
// huge sparse file are refused at once, not read).
inline constexpr size_t kMostDesktopFileBytes = 64 * 1024;
std::string readDesktopFile(const std::string& path);

// Where a shared picture is copied: $XDG_PICTURES_DIR, else the pictures folder named in
// ~/.config/user-dirs.dirs (read through `readUserDirs`, which returns its contents), else
// ~/Pictures. Empty without a home.
std::string picturesDirectory(const EnvironmentLookup& environment,
                              const std::function<std::string(const std::string&)>& readFile);
// "Pawvella-YYYY-MM-DD-HHMMSS.png" for `when`, in local time.
std::string sharedPictureName(std::time_t when);
// `folder`/`name` for `number` 1, else with "-2", "-3"… before ".png".
std::string numberedPicturePath(const std::string& folder, const std::string& name, int number);

// The two-letter language of a locale name, as every host reads it.
using hostcore::languageOfLocale;
// The device language from LC_ALL, LC_MESSAGES, LANG (first that names a language), else from
// `preferred` (the system's preferred locales, best first), else "en".
std::string deviceLanguageCode(const EnvironmentLookup& environment,
                               const std::vector<std::string>& preferred);

} // namespace desktop
