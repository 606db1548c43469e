#include "BackgroundWork.h"

#include "engine/Log.h"

#include <system_error>

namespace eng {

namespace {
// The browser build runs without threads: work is done as it is given.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif
} // namespace

BackgroundWork::~BackgroundWork() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !workerRunning_; });
    joinFinishedWorker(lock);
}

void BackgroundWork::add(std::function<void()> work, std::function<void()> then) {
    std::unique_lock lock(mutex_);
    queued_.push_back({std::move(work), std::move(then)});
    ++running_;
    if (workerRunning_) return;
    joinFinishedWorker(lock);
    if (kHasThreads) {
        try {
            worker_ = std::thread([this] { runQueued(); });
            workerRunning_ = true;
            return;
        } catch (const std::system_error& e) {
            logf(LogLevel::Warning, "engine", "no thread for background work, doing it now: %s", e.what());
        }
    }
    lock.unlock();
    runQueued();
}

void BackgroundWork::runQueued() {
    std::unique_lock lock(mutex_);
    while (!queued_.empty()) {
        Piece piece = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        piece.work();
        lock.lock();
        ready_.push_back(std::move(piece.then));
        --running_;
        idle_.notify_all();
        // What the work held (a picture's pixels, say) is let go after its follow-up is ready,
        // since giving a large block back to the system takes a while; still off the game thread.
        lock.unlock();
        piece.work = nullptr;
        lock.lock();
    }
    workerRunning_ = false;
    idle_.notify_all();
}

void BackgroundWork::joinFinishedWorker(std::unique_lock<std::mutex>& lock) {
    if (workerRunning_ || !worker_.joinable()) return;
    // The worker has left its loop and holds nothing: it is at most returning.
    std::thread finished = std::move(worker_);
    lock.unlock();
    finished.join();
    lock.lock();
}

void BackgroundWork::runFollowUps() {
    std::vector<std::function<void()>> followUps;
    {
        std::unique_lock lock(mutex_);
        followUps.swap(ready_);
        joinFinishedWorker(lock);
    }
    for (auto& then : followUps)
        if (then) then();
}

void BackgroundWork::waitUntilDone() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
}

bool BackgroundWork::isBusy() {
    std::lock_guard lock(mutex_);
    return running_ > 0;
}

} // namespace eng
