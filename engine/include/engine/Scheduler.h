// Scheduler: per-frame updates and timed calls on nodes. Only the host reads the clock; the
// director passes each frame's dt. A call asked for during frame N is first considered in frame
// N+1, so a delay of 0 runs in the next frame and a delay of d runs in the first frame at which at
// least d seconds have passed (within a small tolerance, so 0.5 s at 60 Hz is frame 30).
#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
public:
    static constexpr double kTimeTolerance = 1e-5;

    void schedule(Node* target, std::string key, ScheduledCall call, double intervalSeconds, unsigned repeat,
                  double delaySeconds, bool paused);
    // Adds nothing when a call with the same target and key is already pending.
    void scheduleOnce(Node* target, std::string key, ScheduledCall call, double delaySeconds, bool paused);
    void unschedule(Node* target, std::string_view key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the start of a frame: what is asked for from now on is first considered next frame.
    void beginFrame(uint64_t frame) { currentFrame_ = frame; }
    void update(double dt, uint64_t frame);
    size_t timerCount() const;

private:
    struct Timer {
        Node* target;
        std::string key;
        ScheduledCall call;
        double interval;
        double delay;
        unsigned repeatsLeft; // kRepeatForever, or how many more runs after the next one
        double elapsed = 0;
        bool hasRun = false;
        bool paused = false;
        bool dead = false;
        uint64_t addedInFrame = 0;
    };
    struct Update {
        Node* target;
        bool paused = false;
        bool dead = false;
        uint64_t addedInFrame = 0;
    };
    Timer* findLive(const Node* target, std::string_view key);
    const Timer* findLive(const Node* target, std::string_view key) const;
    void collectDead();

    // Held by pointer so calls made while updating can add entries safely; dead entries are
    // swept after the frame's pass.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<Update> updates_;
    uint64_t currentFrame_ = 0;
};

} // namespace eng
