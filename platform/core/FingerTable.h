// Touch-screen fingers as the game's touch ids, for every host alike. A host names its fingers
// with ids of its own (SDL's, the browser's), which can be large and are reused as soon as a
// finger lifts; the game gets small ids instead, the lowest free one from `firstId` up, the same
// for the whole of a finger's touch. A host may hand over one finger or a whole set of changed
// fingers at once; each call gives the touches to queue for the game as one set.
#pragma once

#include "engine/Director.h"

#include <functional>
#include <map>
#include <vector>

namespace hostcore {

// Where a host's input goes; by default to the director's queues.
using TouchSink = std::function<void(eng::TouchPhase, const std::vector<eng::HostTouch>&)>;
using BackKeySink = std::function<void()>;
TouchSink touchesToDirector(TouchSink sink = {});
BackKeySink backKeyToDirector(BackKeySink sink = {});

// One finger as the host reports it, at host pixels (origin top-left, y down).
struct HostFinger {
    long long hostId;
    float x, y;
};

class FingerTable {
public:
    explicit FingerTable(int firstId) : firstId_(firstId) {}

    // Fingers put down: the touches that begin (a finger already down is left out).
    std::vector<eng::HostTouch> press(const std::vector<HostFinger>& fingers);
    // Fingers moved: the touches that move (fingers never put down are left out).
    std::vector<eng::HostTouch> move(const std::vector<HostFinger>& fingers);
    // Fingers lifted (or cancelled): the touches that end; their ids are free again.
    std::vector<eng::HostTouch> lift(const std::vector<HostFinger>& fingers);
    // Every finger down, where it was last, and forgotten (the window or page lost them).
    std::vector<eng::HostTouch> liftAll();
    bool empty() const { return fingers_.empty(); }

private:
    int firstId_;
    std::map<long long, int> fingers_;                 // the host's id -> the game's
    std::map<int, std::pair<float, float>> positions_; // the game's id -> where it was last
};

} // namespace hostcore
