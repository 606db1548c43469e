// The desktop's frame loops: in a window in real time, paced by the display (or, where vsync does
// not pace, by sleeping off the rest of each frame); headless for a number of fixed frames with
// the taps given on the command line; and the autoplay, which plays the whole game by itself.
#pragma once

#include "DesktopOptions.h"

#include <chrono>

namespace desktop {

// What the host does around the game's frames in a window.
class FrameLoopHost {
public:
    virtual ~FrameLoopHost() = default;
    // Handles the window's pending events (in the background, waits a while for one).
    virtual void pollEvents() = 0;
    // True once the player or the window manager has asked to close.
    virtual bool quitRequested() const = 0;
    // The host's own part of a frame of `seconds`, before the game's.
    virtual void stepHost(double seconds) = 0;
    // True while the window is hidden or minimised: nothing is drawn.
    virtual bool inBackground() const = 0;
    // The next frame drawn is the one saved at exit (--screenshot with --frames).
    virtual void keepFrameCopy() = 0;
};

class FrameLoop {
public:
    // A frame of the headless runs and the autoplay.
    static constexpr double kFixedFrameSeconds = 1.0 / 60.0;
    // Where vsync does not pace the frames (software drawing, a virtual X server), at most this many.
    static constexpr double kUnpacedFramesPerSecond = 60.0;

    // `mainStarted` is when main began, for the first frame's report (--verbose).
    FrameLoop(const DesktopOptions& options, std::chrono::steady_clock::time_point mainStarted);

    // Frames in the window until the host is asked to close (or --frames have been drawn), on a
    // display refreshing `refreshRate` times a second.
    void runWindow(FrameLoopHost& host, double refreshRate);
    // --frames fixed frames with --tap's taps, on a surface `surfaceHigh` pixels high.
    void runHeadless(int surfaceHigh);
    // Plays the whole game; in a window (`window` not null) at the display's pace so it can be
    // watched. True when it reached the end.
    bool runAutoplay(FrameLoopHost* window);

private:
    void reportFirstFrame() const;

    const DesktopOptions& options_;
    std::chrono::steady_clock::time_point mainStarted_;
};

} // namespace desktop
