/*
 * Opens the game's window through SDL and keeps what is needed to open it the same way next time.
 * open() comes first: it reads the remembered settings, picks a size, then makes the window and,
 * if asked, a GL context. Afterwards toggleFullscreen() and noteWindowedSize() keep the fullscreen
 * flag and the windowed size current, and remember() writes both with the volume it is given. The
 * calls that query, swap or switch the window use it without a check, so they need an open() that
 * succeeded.
 */
#include "DesktopWindow.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace desktop {

namespace {

constexpr const char* kTag = "desktop";
// The window's icon, made by the asset generator with the launcher's icons.
constexpr const char* kIconFile = "pawvella-icon-256.png";

// HOME is always the user's home folder, even for a game started without one.
const char* environment(const char* name) {
    return desktop::processEnvironment(name);
}

} // namespace

// The context is deleted before the window it draws in. Either may be null, after a failed open()
// or none at all.
DesktopWindow::~DesktopWindow() {
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
}

bool DesktopWindow::open(const DesktopOptions& options, int& surfaceWide, int& surfaceHigh, bool openGl) {
    // The bounds stay zero when SDL cannot tell them; then defaultWindowSize() returns its fixed
    // size and the shrinking below is skipped.
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    configPath_ = desktopConfigPath(environment);
    remembered_ = readRememberedDesktop(configPath_);
    if (!options.sizeGiven) {
        if (remembered_.width > 0) {
            surfaceWide = remembered_.width, surfaceHigh = remembered_.height;
        } else {
            std::tie(surfaceWide, surfaceHigh) = defaultWindowSize(usable.w, usable.h);
        }
    }
    // A size on the command line sets aside the remembered fullscreen along with the remembered
    // size; only an explicit option then opens fullscreen.
    fullscreen_ = options.fullscreen || (!options.sizeGiven && remembered_.fullscreen);
    int windowWide = surfaceWide, windowHigh = surfaceHigh;
    // Only the window shrinks here; the caller's surface size stays. A 1200 x 1600 surface on a
    // usable 1920 x 1040 must fit 1920 x 988 (95 % of the height), which gives a window of 741 x
    // 988.
    if (usable.w > 0 && usable.h > 0 && (windowWide > usable.w || windowHigh > usable.h)) {
        const PixelBox fits = letterbox(surfaceWide, surfaceHigh, usable.w, usable.h * 95 / 100);
        windowWide = fits.width, windowHigh = fits.height;
    }
    // Set even when opening fullscreen, so remember() has a windowed size to write if the window
    // never leaves fullscreen.
    windowedWide_ = windowWide, windowedHigh_ = windowHigh;
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                         (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) | (openGl ? SDL_WINDOW_OPENGL : 0);
    // The first pass asks for ES 2.0, the second for desktop 2.1. SDL applies the GL attributes
    // when it creates a window, so each pass sets them first and makes a window of its own.
    // Without OpenGL the first pass is enough.
    for (bool es : {true, false}) {
        if (openGl) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        }
        window_ = SDL_CreateWindow("Pawvella", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWide,
                                   windowHigh, flags);
        if (!window_) {
            std::fprintf(stderr, "pawvella: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        if (!openGl) break;
        glContext_ = SDL_GL_CreateContext(window_);
        if (glContext_) break;
        eng::logf(eng::LogLevel::Warning, kTag, "no OpenGL %s context: %s", es ? "ES 2" : "2.1",
                  SDL_GetError());
        // Cleared as well as destroyed: after the second failure the destructor would otherwise
        // destroy the window again.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (openGl && !glContext_) {
        std::fprintf(stderr, "pawvella: no OpenGL context for --renderer gles (see the log above)\n");
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 120, 160);
    setIcon();
    return true;
}

void DesktopWindow::setIcon() {
    std::optional<std::vector<unsigned char>> bytes = eng::FileUtils::instance().readResource(kIconFile);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The icon is optional: a missing, empty or undecodable picture leaves the window without it,
    // and open() still succeeds.
    if (!bytes || bytes->empty() || !eng::decodePng(*bytes, w, h, rgba)) return;
    // The surface borrows the pixels in rgba, four bytes each, so rgba has to outlive it. SDL
    // keeps its own copy of the icon, which is why the surface can be freed straight after.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void DesktopWindow::swapGlBuffers() {
    SDL_GL_SwapWindow(window_);
}

std::pair<int, int> DesktopWindow::pixelSize() const {
    int wide = 0, high = 0;
    SDL_GetWindowSizeInPixels(window_, &wide, &high);
    return {wide, high};
}

std::pair<int, int> DesktopWindow::size() const {
    int wide = 0, high = 0;
    SDL_GetWindowSize(window_, &wide, &high);
    return {wide, high};
}

void DesktopWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // SDL returns 0 on success. On failure the flag is turned back, so it keeps matching the
    // window and remember() does not store a switch that never happened.
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        eng::logf(eng::LogLevel::Warning, kTag, "cannot switch fullscreen: %s", SDL_GetError());
        fullscreen_ = !fullscreen_;
    }
    eng::logf(eng::LogLevel::Info, kTag, "fullscreen %s", fullscreen_ ? "on" : "off");
}

void DesktopWindow::noteWindowedSize() {
    // Leaving early keeps the last ordinary size, so a maximised window's size is never the one
    // written.
    if (fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    std::tie(windowedWide_, windowedHigh_) = size();
}

void DesktopWindow::remember(int volumePercent) const {
    // Without a window there is nothing true to write, and the earlier file is left as it was.
    if (!window_ || configPath_.empty()) return;
    const RememberedDesktop kept{windowedWide_, windowedHigh_, fullscreen_, volumePercent};
    if (!writeRememberedDesktop(configPath_, kept))
        eng::logf(eng::LogLevel::Warning, kTag, "cannot remember the window in %s", configPath_.c_str());
}

} // namespace desktop
