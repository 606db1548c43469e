/*
 * Turns host clock readings into frame steps; a fixed step takes precedence over the clock.
 */
#include "FrameClock.h"

#include "engine/Director.h"

#include <cmath>

namespace hostcore {

double FrameClock::stepOf(double seconds) {
    return eng::Director::instance().countedFrameSeconds(seconds);
}

double FrameClock::stepAt(double nowSeconds) {
    if (fixedStep_ > 0) return stepOf(fixedStep_);
    // Returns before last_ changes: readings 10.0, NaN, 10.5 measure 0.5 s at the end.
    if (!std::isfinite(nowSeconds)) return 0;
    const double since = started_ ? nowSeconds - last_ : 0;
    started_ = true;
    last_ = nowSeconds;
    return stepOf(since);
}

} // namespace hostcore
