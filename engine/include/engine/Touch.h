// A finger on the screen. Locations are in the coordinates of the scene that was running when
// the touch was delivered: window pixels (origin bottom-left) while that scene is not scaled, and
// the scene's own points when it is (a scene squeezed beside a banner strip), so a hit test
// against the scene's nodes matches what is drawn. The window pixels and the host's own
// coordinates (origin top-left, y down; the location "in view") are kept too.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <vector>

namespace eng {

class Touch : public Ref {
public:
    static Touch* create(int id);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getLocationInView() const { return locationInView_; }
    Vec2 getLocationInWindow() const { return locationInWindow_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(Vec2 locationInView, Vec2 locationInWindow, Vec2 location);

public:
    Touch() = default;

private:
    int id_ = 0;
    bool started_ = false;
    Vec2 location_, previous_, start_, locationInView_, locationInWindow_;
};

using TouchSet = std::vector<Touch*>;

} // namespace eng
