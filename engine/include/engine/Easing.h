// Easing curves as pure functions of progress t in [0, 1]; each maps 0 to 0 and 1 to 1.
#pragma once

namespace eng {

enum class Easing {
    Linear,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineInOut,
};

double ease(Easing curve, double t);

} // namespace eng
