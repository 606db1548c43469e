// The one frame clock every host goes through. A host hands over only the time on its own clock
// when a frame begins (or, where the host measures frames itself, the time since the last one);
// the clock turns that into the step the game's frame advances by. How long one frame may count
// for is the director's rule, in one place; a host may only choose a longer limit at launch.
#pragma once

#include <cmath>

namespace hostcore {

// In the browser one frame counts for up to this long, longer than elsewhere: making the audio
// context after the first frame holds the next one up by about a fifth of a second, and that time
// should count towards the splash's one second. (A hidden page gets no frames at all, and its
// clock starts afresh when shown.)
inline constexpr double kBrowserLongestFrameSeconds = 0.25;

class FrameClock {
public:
    // The step of the frame that begins at `nowSeconds` on the host's clock: the time since the
    // frame before, as the director counts it (at most its longest frame). The first frame, a
    // clock that went backwards and a time that is not a number count as no time; a time that is
    // not a number is forgotten, so the clock goes on from the last good one.
    double stepAt(double nowSeconds);
    // The step of a frame the host has measured itself to be `seconds` long.
    static double stepOf(double seconds);
    // The next frame counts from `nowSeconds` (the loop starts, or a hidden host that got no
    // frames is shown again).
    void restartAt(double nowSeconds) {
        started_ = std::isfinite(nowSeconds);
        last_ = nowSeconds;
    }

    // A clock that belongs to a test (or a replay): every frame is exactly `seconds`, whatever
    // the host's clock says, so the same input at the same frames gives the same pictures.
    void useFixedStep(double seconds) { fixedStep_ = seconds; }
    bool hasFixedStep() const { return fixedStep_ > 0; }

private:
    bool started_ = false;
    double last_ = 0;
    double fixedStep_ = 0;
};

} // namespace hostcore
