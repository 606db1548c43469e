/*
 * Two maps are kept in step, host id to game id and game id to last position. A press adds to
 * both, a move changes only the position, and a lift removes from both. The touches are returned
 * to the caller, not queued here.
 */
#include "FingerTable.h"

namespace hostcore {

TouchSink touchesToDirector(TouchSink sink) {
    if (sink) return sink;
    return [](eng::TouchPhase phase, const std::vector<eng::HostTouch>& touches) {
        eng::Director::instance().queueTouches(phase, touches);
    };
}

BackKeySink backKeyToDirector(BackKeySink sink) {
    if (sink) return sink;
    return [] { eng::Director::instance().queueBackKey(); };
}

std::vector<eng::HostTouch> FingerTable::press(const std::vector<HostFinger>& fingers) {
    std::vector<eng::HostTouch> began;
    for (const HostFinger& finger : fingers) {
        if (fingers_.count(finger.hostId)) continue;
        // Takes the lowest id not in positions_: with firstId_ 0 and ids 0 and 2 held, it stops at
        // 1. Storing the position inside the loop keeps two fingers of one call from sharing an
        // id.
        int id = firstId_;
        while (positions_.count(id))
            ++id;
        fingers_[finger.hostId] = id;
        positions_[id] = {finger.x, finger.y};
        began.push_back({id, finger.x, finger.y});
    }
    return began;
}

std::vector<eng::HostTouch> FingerTable::move(const std::vector<HostFinger>& fingers) {
    std::vector<eng::HostTouch> moved;
    for (const HostFinger& finger : fingers) {
        auto it = fingers_.find(finger.hostId);
        if (it == fingers_.end()) continue;
        positions_[it->second] = {finger.x, finger.y};
        moved.push_back({it->second, finger.x, finger.y});
    }
    return moved;
}

std::vector<eng::HostTouch> FingerTable::lift(const std::vector<HostFinger>& fingers) {
    std::vector<eng::HostTouch> ended;
    for (const HostFinger& finger : fingers) {
        auto it = fingers_.find(finger.hostId);
        if (it == fingers_.end()) continue;
        ended.push_back({it->second, finger.x, finger.y});
        // Must come before the next line, which invalidates `it`.
        positions_.erase(it->second);
        fingers_.erase(it);
    }
    return ended;
}

std::vector<eng::HostTouch> FingerTable::liftAll() {
    std::vector<eng::HostTouch> lifted;
    // The map is ordered, so touches come out by rising game id.
    for (const auto& [id, position] : positions_)
        lifted.push_back({id, position.first, position.second});
    fingers_.clear();
    positions_.clear();
    return lifted;
}

} // namespace hostcore
