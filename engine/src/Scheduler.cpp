/*
 * Runs timed calls and per-frame updates for nodes, both driven by update(). Unscheduling marks an
 * entry dead, and collectDead() erases it after the loops, so indexes stay valid while calls
 * change the lists. Lookups skip dead entries, so a key can be scheduled again before its old
 * entry is gone. New entries carry the current frame number and wait for a later frame.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Timer* Scheduler::findLive(const Node* target, std::string_view key) {
    for (auto& timer : timers_)
        if (!timer->dead && timer->target == target && timer->key == key) return timer.get();
    return nullptr;
}

const Scheduler::Timer* Scheduler::findLive(const Node* target, std::string_view key) const {
    for (const auto& timer : timers_)
        if (!timer->dead && timer->target == target && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::schedule(Node* target, std::string key, ScheduledCall call, double intervalSeconds,
                         unsigned repeat, double delaySeconds, bool paused) {
    // A live timer keeps its elapsed time, remaining repeats and paused state; the repeat, delay
    // and paused arguments are ignored for it.
    if (Timer* existing = findLive(target, key)) {
        // Asking again for a running repeating call only changes its interval.
        existing->interval = std::max(0.0, intervalSeconds);
        existing->call = std::move(call);
        return;
    }
    auto timer =
        std::make_unique<Timer>(Timer{target, std::move(key), std::move(call), std::max(0.0, intervalSeconds),
                                      std::max(0.0, delaySeconds), repeat});
    timer->paused = paused;
    timer->addedInFrame = currentFrame_;
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Node* target, std::string key, ScheduledCall call, double delaySeconds,
                             bool paused) {
    if (findLive(target, key)) return; // the pending call keeps its first time
    auto timer = std::make_unique<Timer>(
        Timer{target, std::move(key), std::move(call), 0.0, std::max(0.0, delaySeconds), 0});
    timer->paused = paused;
    timer->addedInFrame = currentFrame_;
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(Node* target, std::string_view key) {
    if (Timer* timer = findLive(target, key)) timer->dead = true;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto& timer : timers_)
        if (timer->target == target) timer->dead = true;
    for (auto& update : updates_)
        if (update.target == target) update.dead = true;
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return findLive(target, key);
}

// A second request for a live update changes nothing, not even its paused flag.
void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (auto& update : updates_)
        if (!update.dead && update.target == target) return;
    updates_.push_back(Update{target, paused, false, currentFrame_});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& update : updates_)
        if (update.target == target) update.dead = true;
}

// A paused timer gains no elapsed time, so after resuming it waits just for the rest of its
// interval. Entries scheduled later follow their own paused argument.
void Scheduler::pauseTarget(Node* target) {
    for (auto& timer : timers_)
        if (timer->target == target) timer->paused = true;
    for (auto& update : updates_)
        if (update.target == target) update.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& timer : timers_)
        if (timer->target == target) timer->paused = false;
    for (auto& update : updates_)
        if (update.target == target) update.paused = false;
}

size_t Scheduler::timerCount() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; });
}

void Scheduler::update(double dt, uint64_t frame) {
    currentFrame_ = frame;

    // Per-frame updates first. Index loops: calls may add entries.
    for (size_t i = 0; i < updates_.size(); ++i) {
        // Copied, because a call that adds an update can move the vector's storage.
        Update u = updates_[i];
        // An entry added by a call during frame 7 carries 7, so it first runs in frame 8.
        if (u.dead || u.paused || u.addedInFrame >= frame) continue;
        u.target->update(float(dt));
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* timer = timers_[i].get();
        if (timer->dead || timer->paused || timer->addedInFrame >= frame) continue;
        timer->elapsed += dt;
        // With delay 0.5 and interval 2, calls fall due at 0.5, 2.5 and 4.5. Without a delay the
        // first call waits one interval, and an interval of 0 runs in each frame.
        double due = timer->hasRun ? timer->interval : (timer->delay > 0 ? timer->delay : timer->interval);
        if (timer->elapsed + kTimeTolerance < due) continue;

        // Carry the remainder so repeating calls keep their rhythm, but never catch up in bursts.
        timer->elapsed = due > 0 ? std::min(timer->elapsed - due, timer->interval) : 0;
        // The tolerance lets a call run slightly early, which would leave a negative remainder.
        if (timer->elapsed < 0) timer->elapsed = 0;
        timer->hasRun = true;
        // repeatsLeft counts the calls after this one, so a repeat of 2 gives three calls in all.
        bool last = timer->repeatsLeft == 0;
        if (!last && timer->repeatsLeft != kRepeatForever) --timer->repeatsLeft;
        if (last) timer->dead = true; // before the call, so the call can ask for it again
        // The call is told the time it was due after, not the time that really passed.
        float elapsedArgument = float(due);
        // Scheduling the same key from inside the call replaces timer->call, so the running
        // function has to be a separate copy.
        ScheduledCall call = timer->call; // the call may unschedule (and so destroy) itself
        call(elapsedArgument);
    }
    collectDead();
}

// Erasing shifts later entries down, so this must wait until the loops in update() have finished.
void Scheduler::collectDead() {
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
}

} // namespace eng
