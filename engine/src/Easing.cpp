/*
 * Turns progress t into an eased value for a chosen curve. ease settles the two ends before the
 * switch, and the three bounce curves share bounceOut, which is mirrored for the ease-in side.
 */
#include "engine/Easing.h"

#include <cmath>

namespace eng {

namespace {
constexpr double kBackOvershoot = 1.70158;

// Pieces of one parabola, shifted so that neighbours meet at height 1. For t = 0.5 the second
// piece applies: t becomes -0.04545 and the result is 0.015625 + 0.75 = 0.765625.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
} // namespace

double ease(Easing curve, double t) {
    // Linear lets values outside 0 to 1 through, so -0.2 stays -0.2, while the other curves stop
    // at exactly 0 or 1.
    if (t <= 0) return curve == Easing::Linear ? t : 0;
    if (t >= 1) return curve == Easing::Linear ? t : 1;
    switch (curve) {
    case Easing::Linear:
        return t;
    case Easing::BackIn:
        return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case Easing::BackOut: {
        double u = t - 1;
        return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
    }
    case Easing::BackInOut: {
        const double s = kBackOvershoot * 1.525;
        double u = t * 2;
        if (u < 1) return (u * u * ((s + 1) * u - s)) / 2;
        u -= 2;
        return (u * u * ((s + 1) * u + s)) / 2 + 1;
    }
    case Easing::BounceIn:
        return 1 - bounceOut(1 - t);
    case Easing::BounceOut:
        return bounceOut(t);
    case Easing::BounceInOut:
        if (t < 0.5) return (1 - bounceOut(1 - t * 2)) * 0.5;
        return bounceOut(t * 2 - 1) * 0.5 + 0.5;
    case Easing::ExponentialIn:
        return std::pow(2.0, 10 * (t - 1)) - 0.001;
    case Easing::ExponentialOut:
        return 1 - std::pow(2.0, -10 * t);
    case Easing::ExponentialInOut:
        if (t < 0.5) return 0.5 * std::pow(2.0, 10 * (t * 2 - 1));
        return 0.5 * (2 - std::pow(2.0, -10 * (t * 2 - 1)));
    case Easing::SineInOut:
        return -0.5 * (std::cos(M_PI * t) - 1);
    }
    return t;
}

} // namespace eng
