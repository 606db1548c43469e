// Where the game goes in a window of any size, how big a window opens, and what the desktop keeps
// of the window between runs. The game is laid out once for the size of its surface; a window
// resized or made fullscreen afterwards shows that surface as large as fits, centred, with bars
// at the sides, and clicks are mapped back through the same box. Kept apart from SDL so it can be
// tested on its own.
#pragma once

#include "DesktopOptions.h"
#include "SurfaceLayout.h"

#include <optional>
#include <string>
#include <utility>

namespace desktop {

// Where the surface is shown in the window, as every host places it.
using hostcore::centredBox;
using hostcore::letterbox;
using hostcore::PixelBox;
using hostcore::windowToSurface;

// When the picture follows a window being resized. A window dragged to a new size reports every
// size on the way, and each new size of the picture makes the renderer a new frame target of that
// size; SDL's OpenGL renderer keeps most of a megabyte of every one it has made. So the first
// change after a still moment is followed at once (a maximised, fullscreen or tiled window gets
// its picture in the same frame), and while further changes keep coming the picture keeps its
// size, centred, until the window has been still for kStillSeconds.
class ResizeSettling {
public:
    static constexpr double kStillSeconds = 0.25;
    // The window took a new size at `now` (seconds): true when the picture should fit it now.
    bool sizeChanged(double now);
    // True once, at the first `now` the window has been still long enough after sizes that were
    // not followed: the picture should fit the window now.
    bool settled(double now);

private:
    double lastChange_ = -1e300;
    bool waiting_ = false;
};

// A portrait 3:4 window about 85 % of the height of a screen of `usableWidth` × `usableHeight`
// (the screen less its panels), never wider than the screen.
std::pair<int, int> defaultWindowSize(int usableWidth, int usableHeight);

// What the desktop remembers between runs, in its own file (not the game's settings):
// "window=WxH", "fullscreen=0|1" and "volume=PERCENT" lines.
struct RememberedDesktop {
    int width = 0, height = 0; // the window when last not fullscreen; 0: never remembered
    bool fullscreen = false;
    int volumePercent = 100;
};

// $XDG_CONFIG_HOME/Pawvella/desktop.conf, else ~/.config/Pawvella/desktop.conf; empty with
// neither.
std::string desktopConfigPath(const EnvironmentLookup& environment);
// Nothing remembered when the file is missing; lines it does not understand are skipped.
RememberedDesktop readRememberedDesktop(const std::string& path);
// False when the file cannot be written (the folder is made first).
bool writeRememberedDesktop(const std::string& path, const RememberedDesktop& desktop);

} // namespace desktop
