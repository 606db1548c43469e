// Director: runs the scenes and the frame. A frame, in order: run the follow-ups of finished
// background work; deliver queued input and queued calls; run scheduled calls and per-frame
// updates; step the actions; make a requested scene change take effect (the old scene ends with
// all its actions and scheduled calls); draw; drain the autorelease pool; then either tell the
// scene rules that a change is done or, in a frame without one, get one picture the game expects
// next ready (TextureCache::preload). Hosts and tests drive frames with `mainLoop(dt)`.
#pragma once

#include "engine/ActionManager.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

class BackgroundWork;
class Layer;

// Rules a game applies to every scene: when it is created, and whenever it becomes current.
class SceneRules {
public:
    virtual ~SceneRules() = default;
    virtual void onSceneCreated(Scene*) {}
    // `previous` is the scene that was current (null for the first scene).
    virtual void onSceneBecomingCurrent(Scene* /*scene*/, Scene* /*previous*/) {}
    // At the end of the frame in which `current` took over: the scene before it has been drawn
    // for the last time and let go, so what only it used can be freed now.
    virtual void onSceneChangeDone(Scene* /*current*/) {}
};

struct HostTouch {
    int id;
    float x, y; // host coordinates: pixels, origin top-left, y down
};

class Director {
public:
    static Director& instance();
    // Ends the running scene and forgets everything (used between tests and at shutdown).
    static void reset();

    void setWindowSize(Size size);
    Size getWinSize() const { return winSize_; }
    bool hasView() const { return hasView_; }
    void setHasView(bool attached) { hasView_ = attached; }

    void runWithScene(Scene* scene);
    // Takes effect at the end of the current (or next) frame, without transition.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    // Whether a finger delivered to the scene is still down (its lift or cancel not delivered yet).
    bool hasFingersDown() const { return !activeTouches_.empty(); }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Host coordinates (origin top-left, y down) to window coordinates (origin bottom-left, y up).
    Vec2 convertToGL(Vec2 hostPoint) const { return {hostPoint.x, winSize_.height - hostPoint.y}; }
    Vec2 convertToHost(Vec2 windowPoint) const { return {windowPoint.x, winSize_.height - windowPoint.y}; }
    // Window coordinates to the running scene's own (the same unless the scene is scaled): where
    // touches are delivered.
    Vec2 toRunningSceneSpace(Vec2 windowPoint) const;

    // Input from the host, queued and delivered at the start of the next frame; safe from any
    // thread. A host flooding the queue between two frames cannot exhaust memory, and every finger
    // the game sees go down is seen to come up:
    // - beyond kMaxQueuedInputs events a move replaces the last queued move of the same fingers,
    //   and back keys are dropped;
    // - beyond kMaxQueuedTouchEvents a move that cannot replace one is dropped, and so is the
    //   begin of a finger together with its later moves and its end;
    // - at most kMaxFingersDown fingers are down at once: a new one cancels the finger down longest;
    // - the end or cancel of a finger whose begin was queued is always kept.
    // Moves, ends and cancels of fingers that are not down are left out. What was merged, dropped
    // or cancelled is logged at the next frame.
    static constexpr size_t kMaxQueuedInputs = 1024;
    static constexpr size_t kMaxQueuedTouchEvents = 4 * kMaxQueuedInputs;
    static constexpr size_t kMaxFingersDown = 20;
    void queueTouches(TouchPhase phase, const std::vector<HostTouch>& touches);
    void queueBackKey();
    // Runs `call` on the game thread at the start of the next frame; safe from any thread. Calls
    // beyond kMaxQueuedCalls between two frames are dropped and logged.
    static constexpr size_t kMaxQueuedCalls = 1024;
    void runOnGameThread(std::function<void()> call);

    // One frame of `dt` seconds. Whatever a host passes, a frame counts as 0 to its longest frame
    // (kLongestFrameSeconds unless the host chose another): a clock that jumps (a debugger, a
    // stalled device, a broken value) slows the game down for a moment instead of making every
    // animation and effect catch up.
    static constexpr double kLongestFrameSeconds = 0.1;
    void mainLoop(double dt);
    // What a frame of `dt` seconds counts as.
    double countedFrameSeconds(double dt) const;
    // A host whose frames may count for longer (a positive number of seconds; anything else keeps
    // kLongestFrameSeconds).
    void setLongestFrameSeconds(double seconds);
    uint64_t frameCount() const { return frame_; }
    double totalTime() const { return totalTime_; }

    void setSceneRules(SceneRules* rules) { sceneRules_ = rules; }
    SceneRules* sceneRules() const { return sceneRules_; }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* renderer() const { return renderer_.get(); }
    void setClearColour(Color4F colour) { clearColour_ = colour; }
    // Draws one frame of what the screen shows into `renderer` now: the running scene, then the
    // overlay.
    void drawScene(Renderer& renderer);
    // A node the host draws over every scene, in window pixels, each frame (its own notices:
    // never in render-to-texture pictures, never offered touches). Retained; null removes it.
    void setOverlay(Node* overlay);
    Node* overlay() const { return overlay_; }

    // Runs `work` on a thread of the engine's, one piece of work after another in the order given,
    // and then `then` on the game thread, at the start of the first frame after `work` is done.
    // `work` must leave the scene, the director and everything else of the game thread's alone;
    // `then` may use them. Where there are no threads (the browser build) `work` runs at once.
    // At a reset the director waits for work still running and drops its `then`.
    void runInBackground(std::function<void()> work, std::function<void()> then);
    // Waits until all the work given is done (the `then`s still come at the next frame): before
    // the system may end an app sent to the background.
    void finishBackgroundWork();
    bool hasBackgroundWork() const;

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    TouchDispatcher& touchDispatcher() { return touchDispatcher_; }

    void addBackKeyHandler(BackKeyHandler* handler);
    void removeBackKeyHandler(BackKeyHandler* handler);

    // Called by Scene::init.
    void notifySceneCreated(Scene* scene);

private:
    Director() = default;
    ~Director();
    void deliverInput();
    void applySceneChange();
    void endScene(Scene* scene);
    void makeCurrent(Scene* scene);

    Size winSize_;
    bool hasView_ = false;
    Scene* runningScene_ = nullptr;  // retained
    Node* overlay_ = nullptr;        // retained
    Scene* nextScene_ = nullptr;     // retained
    std::vector<Scene*> sceneStack_; // retained, includes runningScene_ at the back
    bool nextIsPush_ = false;
    bool popRequested_ = false;
    bool sceneChanged_ = false; // in this frame, for SceneRules::onSceneChangeDone
    bool paused_ = false;
    uint64_t frame_ = 0;
    double totalTime_ = 0;
    double longestFrameSeconds_ = kLongestFrameSeconds;
    SceneRules* sceneRules_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Color4F clearColour_{0, 0, 0, 1};

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    std::vector<BackKeyHandler*> backKeyHandlers_;

    struct QueuedInput {
        enum class Kind { Touches, BackKey } kind;
        TouchPhase phase;
        std::vector<HostTouch> touches;
    };
    std::mutex queueMutex_;
    std::vector<QueuedInput> inputQueue_;
    std::vector<std::function<void()>> callQueue_;
    // The fingers down as the queued input leaves them, the one down longest first, each where it
    // was last queued (under queueMutex_).
    std::vector<HostTouch> queuedFingersDown_;
    struct QueueOverflow {
        size_t mergedMoves = 0, droppedMoves = 0, droppedTouches = 0, cancelledFingers = 0,
               droppedBackKeys = 0, droppedCalls = 0;
    } queueOverflow_;                     // since the last frame
    std::map<int, Touch*> activeTouches_; // retained
    // Made on first use; declared last so that it goes first, waiting for its work.
    std::unique_ptr<BackgroundWork> backgroundWork_;
};

} // namespace eng
