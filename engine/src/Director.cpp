/*
 * Runs the game frame by frame and owns the stack of scenes. Host threads put touches, back keys
 * and calls into queues under queueMutex_; mainLoop takes them out on the game thread, advances
 * the scheduler and actions, applies a requested scene change and draws. Scene requests only note
 * what is wanted, except for the first scene, which is entered at once. The stack holds one
 * reference to each scene on it, and a waiting scene holds one that passes to the stack.
 */
#include "engine/Director.h"

#include "BackgroundWork.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
Director* gDirector = nullptr;
}

// Made on first use. After reset() the next call makes a new one, so a reference must not be kept
// across a reset.
Director& Director::instance() {
    if (!gDirector) gDirector = new Director();
    return *gDirector;
}

// Takes everything down while gDirector still points here, so that a scene's onExit or cleanup
// asking for instance() reaches this Director and does not create another.
void Director::reset() {
    if (!gDirector) return;
    Director& d = *gDirector;
    // This scene was never entered by the request, so only the reference taken by replaceScene or
    // pushScene is given back.
    if (d.nextScene_) {
        d.nextScene_->release();
        d.nextScene_ = nullptr;
    }
    while (!d.sceneStack_.empty()) {
        Scene* scene = d.sceneStack_.back();
        d.sceneStack_.pop_back();
        // Scenes covered by a push left the screen then, and must not get a second onExit.
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
    d.runningScene_ = nullptr;
    d.setOverlay(nullptr);
    for (auto& [id, touch] : d.activeTouches_)
        touch->release();
    d.activeTouches_.clear();
    // Objects let go by the steps above may be freed here, so the pool is drained before the
    // Director goes.
    AutoreleasePool::instance().drain();
    delete gDirector;
    gDirector = nullptr;
}

// Defined here, where BackgroundWork is a complete type. Destroying it waits for work already
// given.
Director::~Director() = default;

void Director::setWindowSize(Size size) {
    winSize_ = size;
}

void Director::notifySceneCreated(Scene* scene) {
    if (sceneRules_) sceneRules_->onSceneCreated(scene);
}

void Director::makeCurrent(Scene* scene) {
    Scene* previous = runningScene_;
    if (sceneRules_) sceneRules_->onSceneBecomingCurrent(scene, previous);
    runningScene_ = scene;
    scene->onEnter();
}

void Director::endScene(Scene* scene) {
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

// With nothing running there is no scene to leave, so the first one is entered right here.
// Otherwise this is the same as replaceScene.
void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    sceneStack_.push_back(scene);
    makeCurrent(scene);
}

// The change waits for applySceneChange, as the caller may well be code of the running scene,
// which the change can free.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retained before the waiting scene is released, so asking twice for the same scene does not
    // free it in between.
    scene->retain();
    if (nextScene_) nextScene_->release(); // the last request wins
    nextScene_ = scene;
    nextIsPush_ = false;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
    // A push and a replace share one slot: whichever came last in the frame decides both the scene
    // and how it enters.
    nextIsPush_ = true;
}

// Several pops in one frame count as one, and a waiting replace or push outweighs them.
void Director::popScene() {
    popRequested_ = true;
}

void Director::applySceneChange() {
    if (nextScene_) {
        Scene* next = nextScene_;
        // Emptied before the scenes' callbacks run, so a scene requested from onEnter is kept for
        // the next frame.
        nextScene_ = nullptr;
        Scene* old = runningScene_;
        if (sceneRules_) sceneRules_->onSceneBecomingCurrent(next, old);
        if (old) {
            if (nextIsPush_) {
                // A covered scene keeps its place and reference in the stack and is not cleaned
                // up, so that a pop can enter it again.
                old->onExit();
            } else {
                endScene(old);
                sceneStack_.pop_back();
                old->release();
            }
        }
        sceneStack_.push_back(next); // the stack's reference is the one taken by replace/push
        runningScene_ = next;
        next->onEnter();
        popRequested_ = false;
        sceneChanged_ = true;
        return;
    }
    if (popRequested_) {
        popRequested_ = false;
        // The last scene cannot be popped; the request is simply dropped.
        if (sceneStack_.size() < 2) return;
        Scene* old = sceneStack_.back();
        sceneStack_.pop_back();
        endScene(old);
        old->release();
        Scene* next = sceneStack_.back();
        // The rules get no previous scene here: the old one has been released and may be gone.
        if (sceneRules_) sceneRules_->onSceneBecomingCurrent(next, nullptr);
        runningScene_ = next;
        next->onEnter();
        sceneChanged_ = true;
    }
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

namespace {

// Compares ids in order and ignores positions: fingers 1, 2 do not match 2, 1.
bool sameFingers(const std::vector<HostTouch>& a, const std::vector<HostTouch>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const HostTouch& x, const HostTouch& y) { return x.id == y.id; });
}

} // namespace

// Filters host touches before they are queued. queuedFingersDown_ tells which fingers will be down
// once the whole queue has been delivered, so a move or end is judged against begins the game has
// not seen yet. Ends and cancels of such fingers meet no size limit; dropping one would leave the
// finger down in the game.
void Director::queueTouches(TouchPhase phase, const std::vector<HostTouch>& touches) {
    std::lock_guard lock(queueMutex_);
    auto down = [&](int id) {
        return std::find_if(queuedFingersDown_.begin(), queuedFingersDown_.end(),
                            [id](const HostTouch& finger) { return finger.id == id; });
    };
    std::vector<HostTouch> kept;
    for (const HostTouch& touch : touches) {
        auto finger = down(touch.id);
        if (phase == TouchPhase::Began && inputQueue_.size() >= kMaxQueuedTouchEvents) {
            // A new finger's moves and end go with it; a finger already down stays as it was.
            ++queueOverflow_.droppedTouches;
            continue;
        }
        if (phase == TouchPhase::Began && finger == queuedFingersDown_.end()) {
            // One finger too many: the one down longest is cancelled to make room, at its latest
            // known position. The cancel is queued here, ahead of the new finger's begin, which
            // follows at the end.
            if (queuedFingersDown_.size() >= kMaxFingersDown) {
                inputQueue_.push_back(
                    {QueuedInput::Kind::Touches, TouchPhase::Cancelled, {queuedFingersDown_.front()}});
                queuedFingersDown_.erase(queuedFingersDown_.begin());
                ++queueOverflow_.cancelledFingers;
            }
            queuedFingersDown_.push_back(touch);
        } else if (finger == queuedFingersDown_.end()) {
            continue; // the game would not see it: the finger is not down
        } else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            queuedFingersDown_.erase(finger);
        } else {
            *finger = touch;
        }
        kept.push_back(touch);
    }
    if (kept.empty()) return;
    if (phase == TouchPhase::Moved && inputQueue_.size() >= kMaxQueuedInputs) {
        // Only where the fingers are now matters to the game: the move replaces the latest queued
        // move of the same fingers, unless a begin or an end came after it.
        for (auto it = inputQueue_.rbegin(); it != inputQueue_.rend(); ++it) {
            // With moves of finger 1 and then finger 2 last in the queue, a new move of 1
            // overwrites the older one. Had finger 2's end come last, the search would stop at
            // once, as merging past it would change the order of events.
            if (it->kind != QueuedInput::Kind::Touches || it->phase != TouchPhase::Moved) break;
            if (sameFingers(it->touches, kept)) {
                it->touches = std::move(kept);
                ++queueOverflow_.mergedMoves;
                return;
            }
        }
        if (inputQueue_.size() >= kMaxQueuedTouchEvents) {
            ++queueOverflow_.droppedMoves; // the finger's end still says where it came up
            return;
        }
    }
    inputQueue_.push_back({QueuedInput::Kind::Touches, phase, std::move(kept)});
}

void Director::queueBackKey() {
    std::lock_guard lock(queueMutex_);
    if (inputQueue_.size() >= kMaxQueuedInputs) {
        ++queueOverflow_.droppedBackKeys;
        return;
    }
    inputQueue_.push_back({QueuedInput::Kind::BackKey, TouchPhase::Began, {}});
}

// Lets other threads hand a call to the game. It runs in the next deliverInput, ahead of the
// queued touches and back keys; beyond kMaxQueuedCalls it is dropped and counted.
void Director::runOnGameThread(std::function<void()> call) {
    std::lock_guard lock(queueMutex_);
    if (callQueue_.size() >= kMaxQueuedCalls) {
        ++queueOverflow_.droppedCalls;
        return;
    }
    callQueue_.push_back(std::move(call));
}

void Director::addBackKeyHandler(BackKeyHandler* handler) {
    if (std::find(backKeyHandlers_.begin(), backKeyHandlers_.end(), handler) == backKeyHandlers_.end())
        backKeyHandlers_.push_back(handler);
}

void Director::removeBackKeyHandler(BackKeyHandler* handler) {
    std::erase(backKeyHandlers_, handler);
}

// The queues are swapped out under the lock and worked through without it, so host threads are
// held up only briefly. Whatever a call or handler queues meanwhile waits for the next frame.
void Director::deliverInput() {
    std::vector<QueuedInput> inputs;
    std::vector<std::function<void()>> calls;
    QueueOverflow overflow;
    {
        std::lock_guard lock(queueMutex_);
        inputs.swap(inputQueue_);
        calls.swap(callQueue_);
        std::swap(overflow, queueOverflow_);
    }
    if (overflow.mergedMoves + overflow.droppedMoves + overflow.droppedTouches + overflow.cancelledFingers +
            overflow.droppedBackKeys + overflow.droppedCalls >
        0)
        logf(LogLevel::Warning, "Director", LogKey{"input.faster-than-frames"},
             "host input came faster than frames: %zu moves merged into later ones; %zu moves, %zu touches "
             "(begun and ended), %zu back keys and %zu host calls dropped; %zu fingers cancelled",
             overflow.mergedMoves, overflow.droppedMoves, overflow.droppedTouches, overflow.droppedBackKeys,
             overflow.droppedCalls, overflow.cancelledFingers);
    for (auto& call : calls)
        call();

    for (QueuedInput& input : inputs) {
        if (input.kind == QueuedInput::Kind::BackKey) {
            // A copy, as handlers may add or remove handlers while this runs. The lookup in the
            // list itself skips one that an earlier handler has removed; one just added waits for
            // the next key.
            auto handlers = backKeyHandlers_;
            for (BackKeyHandler* handler : handlers)
                if (std::find(backKeyHandlers_.begin(), backKeyHandlers_.end(), handler) !=
                    backKeyHandlers_.end())
                    handler->onBackKey();
            continue;
        }
        TouchSet set;
        std::vector<RefPtr<Touch>> keep; // touches stay alive through their own dispatch
        for (const HostTouch& host : input.touches) {
            Vec2 view{host.x, host.y};
            Touch* touch = nullptr;
            auto it = activeTouches_.find(host.id);
            if (input.phase == TouchPhase::Began) {
                if (it != activeTouches_.end()) { // a finger we never saw lifted: forget it
                    it->second->release();
                    activeTouches_.erase(it);
                }
                touch = Touch::create(host.id);
                // The reference of activeTouches_ keeps the touch from frame to frame, until the
                // finger ends, is cancelled or begins anew.
                touch->retain();
                activeTouches_[host.id] = touch;
            } else {
                if (it == activeTouches_.end()) continue; // moves of a finger that never began
                touch = it->second;
            }
            const Vec2 window = convertToGL(view);
            touch->setTouchInfo(view, window, toRunningSceneSpace(window));
            keep.emplace_back(touch);
            set.push_back(touch);
            if (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled) {
                activeTouches_.erase(host.id);
                touch->release();
            }
        }
        if (!set.empty()) touchDispatcher_.dispatch(input.phase, set);
    }
}

// Undoes the running scene's transform: with a scene scaled by 2 and not moved, window point (100,
// 50) becomes (50, 25). A transform with determinant 0 has no inverse, so the point is returned
// unchanged.
Vec2 Director::toRunningSceneSpace(Vec2 windowPoint) const {
    if (!runningScene_) return windowPoint;
    const AffineTransform toWindow = runningScene_->nodeToWorldTransform();
    if (toWindow.a * toWindow.d - toWindow.b * toWindow.c == 0) return windowPoint; // squeezed flat
    return toWindow.inverse().apply(windowPoint);
}

void Director::setLongestFrameSeconds(double seconds) {
    longestFrameSeconds_ = std::isfinite(seconds) && seconds > 0 ? seconds : kLongestFrameSeconds;
}

// With a longest frame of 0.1, a dt of 3 counts as 0.1 and one of -1 as 0. NaN and infinity count
// as 0 too, so they never reach totalTime_.
double Director::countedFrameSeconds(double dt) const {
    return std::isfinite(dt) ? std::clamp(dt, 0.0, longestFrameSeconds_) : 0.0;
}

// One frame. While paused, input, follow-ups and scene changes still go through, but time,
// scheduler, actions and drawing stand still.
void Director::mainLoop(double dt) {
    dt = countedFrameSeconds(dt);
    ++frame_;
    scheduler_.beginFrame(frame_);
    actionManager_.beginFrame(frame_);
    // Before the input, so that work a touch of this frame starts is never followed up in it.
    if (backgroundWork_) backgroundWork_->runFollowUps();
    deliverInput();
    if (!paused_) {
        totalTime_ += dt;
        scheduler_.update(dt, frame_);
        actionManager_.update(dt, frame_);
    }
    // After the updates, when no scheduler or action callback is still running, and before
    // drawing, so the new scene is drawn in this same frame.
    applySceneChange();
    if (renderer_ && !paused_) drawScene(*renderer_);
    AutoreleasePool::instance().drain();
    // The rules hear of the change after the new scene's first drawing, if there was one. Such a
    // frame already has the change to carry, so it does no preloading.
    if (sceneChanged_) {
        sceneChanged_ = false;
        if (sceneRules_ && runningScene_) sceneRules_->onSceneChangeDone(runningScene_);
    } else if (renderer_ && !paused_) {
        // Frames without a change of scene get the pictures expected next ready, one a frame.
        TextureCache::instance().preloadNext(*renderer_);
    }
}

// `then` runs at the start of a later mainLoop, or is dropped if the Director is destroyed first.
void Director::runInBackground(std::function<void()> work, std::function<void()> then) {
    if (!backgroundWork_) backgroundWork_ = std::make_unique<BackgroundWork>();
    backgroundWork_->add(std::move(work), std::move(then));
}

void Director::finishBackgroundWork() {
    if (backgroundWork_) backgroundWork_->waitUntilDone();
}

bool Director::hasBackgroundWork() const {
    return backgroundWork_ && backgroundWork_->isBusy();
}

void Director::setOverlay(Node* overlay) {
    // Retained first, so setting the same overlay again does not free it. Null takes the overlay
    // away.
    if (overlay) overlay->retain();
    if (overlay_) overlay_->release();
    overlay_ = overlay;
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
}

// The overlay is visited after the scene, so it is drawn on top, and starts from the identity, so
// the scene's own transform does not move it.
void Director::drawScene(Renderer& renderer) {
    renderer.beginFrame(clearColour_);
    if (runningScene_) runningScene_->visit(renderer, AffineTransform::identity());
    if (overlay_) overlay_->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
}

} // namespace eng
