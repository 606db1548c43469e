// Laying the screens out again when the host's surface takes another size (a tablet or phone
// turned in the browser, a browser window resized). Every screen is laid out once, for the window
// size it is built at (Layout.h); a new size is taken up
//   - at once by a screen at rest that can be built again as it stands (the title, the level
//     screen, the waiting screen: `LaysOutAgain`), in the first frame after the host asks;
//   - otherwise when the next screen is built (sceneOf applies it first), so play in progress is
//     never lost: a phase half done, a chooser or a panel open, a press on its way. Until then
//     the host shows the screen as it was laid out, whole and undistorted, with bars beside it.
// A screen that was busy when the size came is laid out again as soon as it is at rest.
#pragma once

#include "engine/Types.h"

#include <functional>

namespace eng {
class Scene;
}

// How a screen is entered: afresh (its entry animations, music and host calls), or built again
// at rest for a new window size, as the child left it.
enum class Entrance { Fresh, AtRest };

// A screen that can be built again for a new window size without the child losing anything or
// seeing anything odd: no entry animation, no music started over, nothing said to the host again.
class LaysOutAgain {
public:
    virtual ~LaysOutAgain() = default;
    // Nothing half-way: no entry animation still running, no press on its way, no panel or
    // chooser open.
    virtual bool isAtRest() const = 0;
    // A new scene of this screen at rest, laid out for the window size the director has now.
    virtual eng::Scene* sceneAtRest() const = 0;
};

// The host's surface is now `width` × `height` pixels: the game is laid out for it from the next
// frame (the running screen if it is at rest, else the next screen). The same size as the
// window's drops a request still waiting.
void requestWindowSize(int width, int height);
// The size asked for and not yet taken up (zero when none).
eng::Size requestedWindowSize();
// Takes up a requested size now: the director's window, then the listener. For sceneOf.
void applyRequestedWindowSize();
// Told the new window size whenever the game takes one up, before anything is drawn at it: the
// host sets its renderer's output for it here.
void setWindowSizeListener(std::function<void(eng::Size)> listener);
// Drops a request still waiting (the game shut down).
void forgetRequestedWindowSize();
