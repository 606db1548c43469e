// The desktop's window and, for our OpenGL ES 2 renderer, its GL context: how large it opens (the
// size asked for, else as it was last left, else fitting the screen), fullscreen on and off, the
// window's icon, and what is remembered of it for the next start.
#pragma once

#include "DesktopOptions.h"
#include "WindowLayout.h"

#include <string>
#include <utility>

struct SDL_Window;

namespace desktop {

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window. `surfaceWide` × `surfaceHigh` is the game's surface: without a size on the
    // command line it becomes the remembered or the default size. The window is never larger than
    // the screen (a larger surface is shown smaller, letterboxed). With `openGl` the window gets an
    // ES 2 context where the driver has one (Mesa does), else desktop OpenGL 2.1, which reads the
    // same shaders; no depth or stencil buffer. False, with the reason on stderr, when it cannot.
    bool open(const DesktopOptions& options, int& surfaceWide, int& surfaceHigh, bool openGl);

    SDL_Window* sdlWindow() const { return window_; }
    bool hasGlContext() const { return glContext_ != nullptr; }
    void swapGlBuffers();
    // The window's size in pixels (more than its size on a high-density screen): what a renderer
    // draws over.
    std::pair<int, int> pixelSize() const;
    // The window's size in window units, as mouse events count.
    std::pair<int, int> size() const;

    void toggleFullscreen();
    // Notes the window's size as the one to remember, unless it is fullscreen or maximised now.
    void noteWindowedSize();

    // The volume remembered from the last run (100 when nothing was).
    int rememberedVolumePercent() const { return remembered_.volumePercent; }
    // Writes the windowed size, fullscreen and `volumePercent` for the next start.
    void remember(int volumePercent) const;

private:
    void setIcon();

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr; // an SDL_GLContext
    bool fullscreen_ = false;
    int windowedWide_ = 0, windowedHigh_ = 0; // the window's size when last not fullscreen
    std::string configPath_;
    RememberedDesktop remembered_;
};

} // namespace desktop
