/*
 * Makes autoreleased touches that remember where they began, were last and are now.
 */
#include "engine/Touch.h"

namespace eng {

Touch* Touch::create(int id) {
    auto* touch = new Touch();
    touch->id_ = id;
    touch->autorelease();
    return touch;
}

void Touch::setTouchInfo(Vec2 locationInView, Vec2 locationInWindow, Vec2 location) {
    locationInView_ = locationInView;
    locationInWindow_ = locationInWindow;
    if (!started_) {
        started_ = true;
        start_ = previous_ = location;
    } else {
        // Taken before location_ is overwritten, so it holds the preceding call's point.
        previous_ = location_;
    }
    location_ = location;
}

} // namespace eng
