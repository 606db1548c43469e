// Work the game thread hands off: one thread of the engine's runs it, one piece after another in
// the order given, and each piece's follow-up comes back to the game thread. The thread exists
// only while there is work; nothing waits on it at exit unless work is still running, and then
// only until that work is done.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

// Every call comes from the game thread.
class BackgroundWork {
public:
    BackgroundWork() = default;
    // Waits for the work already given and the thread's end; the follow-ups not yet run are
    // dropped.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    void add(std::function<void()> work, std::function<void()> then);
    // On the game thread: the follow-ups of the work done so far, in order.
    void runFollowUps();
    // Blocks until every piece given is done; the follow-ups wait for runFollowUps.
    void waitUntilDone();
    bool isBusy();

private:
    struct Piece {
        std::function<void()> work;
        std::function<void()> then;
    };
    void runQueued();
    void joinFinishedWorker(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable idle_;             // a piece is done, or the thread has left its loop
    std::deque<Piece> queued_;                 // not started yet
    std::vector<std::function<void()>> ready_; // follow-ups of finished work
    size_t running_ = 0;                       // pieces queued or under way
    bool workerRunning_ = false;
    std::thread worker_;
};

} // namespace eng
