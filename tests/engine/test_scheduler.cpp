// Timed calls: when they run, how often, and the one-shot absorption rule the game leans on; and
// when the follow-ups of background work run.
#include "EngineHarness.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using testing_support::EngineTest;

namespace {

// The tests compare two readings of this counter, so their results don't depend on how many frames
// ran before them.
uint64_t frameNow() {
    return eng::Director::instance().frameCount();
}

} // namespace

TEST_F(EngineTest, OneShotRunsInTheFirstFrameItsDelayHasPassed) {
    // The expected frames follow from 60 frames per second: 0.5 s is frame 30 and 0.3 s is frame
    // 18. A delay shorter than one frame, such as 0.01 s or 0, still waits for the next frame, so
    // the smallest value is 1.
    struct Case {
        float delay;
        uint64_t expectedFrame; // frames after the one in which it was asked for
    };
    for (Case c : {Case{0.5f, 30}, Case{0.0f, 1}, Case{1.0f, 60}, Case{0.01f, 1}, Case{0.3f, 18}}) {
        eng::Node* node = harness().nodeInRunningScene();
        uint64_t asked = frameNow();
        uint64_t ranAt = 0;
        int runs = 0;
        node->scheduleOnce([&](float) { ranAt = frameNow(), ++runs; }, "call", c.delay);
        // Seventy frames outlast the longest delay, which needs 60, and leave ten more in which a
        // one-shot that wrongly repeated could show up in the count.
        harness().frames(70);
        EXPECT_EQ(runs, 1) << "delay " << c.delay;
        EXPECT_EQ(ranAt - asked, c.expectedFrame) << "delay " << c.delay;
    }
}

TEST_F(EngineTest, RepeatingCallKeepsItsRhythmWithoutDrift) {
    eng::Node* node = harness().nodeInRunningScene();
    std::vector<uint64_t> frames;
    uint64_t start = frameNow();
    // Each entry is the distance from the start, not from the previous call, so a small error in
    // each interval would add up. If every call came one frame late, the second would land on 122
    // instead of 120.
    node->schedule([&](float) { frames.push_back(frameNow() - start); }, "tick", 1.0f);
    harness().frames(600);
    ASSERT_EQ(frames.size(), 10u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], 60 * (i + 1));
}

TEST_F(EngineTest, SecondOneShotRequestWhilePendingIsAbsorbed) {
    eng::Node* node = harness().nodeInRunningScene();
    std::vector<std::string> ran;
    uint64_t asked = frameNow();
    uint64_t ranAt = 0;
    node->scheduleOnce([&](float) { ran.push_back("first"), ranAt = frameNow(); }, "burst", 0.3f);
    // A third of the delay passes before the second request. If that request restarted the wait,
    // the call would come near frame 24 rather than 18.
    harness().advance(0.1);
    node->scheduleOnce([&](float) { ran.push_back("second"); }, "burst", 0.3f);
    harness().advance(1.0);
    ASSERT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(ranAt - asked, 18u) << "the pending call keeps its first time";

    // Once it has run, asking again schedules anew.
    node->scheduleOnce([&](float) { ran.push_back("again"); }, "burst", 0.3f);
    harness().advance(0.5);
    EXPECT_EQ(ran.back(), "again");
}

TEST_F(EngineTest, OneShotsWithDifferentKeysOrNodesAreIndependent) {
    eng::Node* a = harness().nodeInRunningScene();
    eng::Node* b = eng::Node::create();
    a->getParent()->addChild(b);
    int runs = 0;
    // Key "x" is used on both nodes and node a has two keys, so a count of 3 shows that a pending
    // call is identified by node and key together.
    a->scheduleOnce([&](float) { ++runs; }, "x", 0.1f);
    a->scheduleOnce([&](float) { ++runs; }, "y", 0.1f);
    b->scheduleOnce([&](float) { ++runs; }, "x", 0.1f);
    harness().advance(0.2);
    EXPECT_EQ(runs, 3);
}

TEST_F(EngineTest, UnscheduleCancelsAndACallMayAskForItselfAgain) {
    eng::Node* node = harness().nodeInRunningScene();
    int cancelled = 0, chained = 0;
    node->scheduleOnce([&](float) { ++cancelled; }, "enable", 1.0f);
    harness().advance(0.5);
    EXPECT_TRUE(node->isScheduled("enable"));
    node->unschedule("enable");
    EXPECT_FALSE(node->isScheduled("enable"));

    // The lambda is held in a named std::function so that it can capture itself by reference and
    // pass itself on. That variable must outlive the pending calls.
    std::function<void(float)> again = [&](float) {
        // The counter goes up before the test, so runs 1 and 2 ask again and run 3 stops. This
        // also needs the key to be free while its call is running: if the request were absorbed as
        // still pending, the count would stay at 1.
        if (++chained < 3) node->scheduleOnce(again, "chain", 0.0f);
    };
    node->scheduleOnce(again, "chain", 0.0f);
    harness().advance(2.0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(chained, 3);
}

TEST_F(EngineTest, CallsWaitWhileTheirNodeIsOffStageAndEndWithTheScene) {
    eng::Node* node = harness().nodeInRunningScene();
    eng::Node* offStage = eng::Node::create();
    // No parent holds the node yet, so this reference keeps it alive through the frames below. It
    // is given back only after addChild.
    offStage->retain();
    int offStageRuns = 0, sceneRuns = 0;
    offStage->scheduleOnce([&](float) { ++offStageRuns; }, "later", 0.1f);
    node->schedule([&](float) { ++sceneRuns; }, "tick", 0.1f);
    harness().advance(1.0);
    EXPECT_EQ(offStageRuns, 0) << "a node outside the running scene counts no time";

    node->getParent()->addChild(offStage);
    offStage->release();
    harness().advance(0.2);
    EXPECT_EQ(offStageRuns, 1);

    // Taken before the scene is replaced, so a tick in the very frame of the change would fail the
    // test too.
    int before = sceneRuns;
    eng::Director::instance().replaceScene(eng::Scene::create());
    harness().frame();
    harness().advance(1.0);
    EXPECT_EQ(sceneRuns, before) << "the old scene's calls end with it";
    // The calls must be removed, not merely left idle.
    EXPECT_EQ(eng::Director::instance().scheduler().timerCount(), 0u);
}

TEST_F(EngineTest, PausedDirectorRunsNoCallsUntilResumed) {
    eng::Node* node = harness().nodeInRunningScene();
    int runs = 0;
    node->scheduleOnce([&](float) { ++runs; }, "x", 0.5f);
    eng::Director::instance().pause();
    harness().advance(2.0);
    EXPECT_EQ(runs, 0);
    eng::Director::instance().resume();
    // No time had been played before the pause, so the call gets its full half second here.
    harness().advance(0.5);
    EXPECT_EQ(runs, 1);
}

TEST_F(EngineTest, BackgroundWorkIsFollowedUpInOrderOnTheGameThreadAtTheNextFrame) {
    eng::Director& director = eng::Director::instance();
    const std::thread::id gameThread = std::this_thread::get_id();
    // Guards what the background work writes: the list of finished names and the thread flag. The
    // follow-ups need no lock because they are expected on the game thread.
    std::mutex mutex;
    std::vector<std::string> done;
    std::vector<std::string> followedUp;
    bool workOffTheGameThread = true, followUpsOnIt = true;
    // The name is captured by value because the work and its follow-up run after this call has
    // returned.
    std::function<void(const std::string&)> give = [&](const std::string& name) {
        director.runInBackground(
            [&, name] {
                std::lock_guard lock(mutex);
                done.push_back(name);
                workOffTheGameThread = workOffTheGameThread && std::this_thread::get_id() != gameThread;
            },
            [&, name] {
                followedUp.push_back(name);
                followUpsOnIt = followUpsOnIt && std::this_thread::get_id() == gameThread;
                if (name == "b") give("d"); // given from a follow-up: followed up a frame later
            });
    };
    for (const char* name : {"a", "b", "c"})
        give(name);
    // Waiting for the work must not run its follow-ups; those are left to the next frame.
    director.finishBackgroundWork();
    EXPECT_TRUE(followedUp.empty()) << "followed up outside a frame";
    harness().frame();
    EXPECT_EQ(followedUp, (std::vector<std::string>{"a", "b", "c"}));
    // The work of "d" was handed over during the last frame. Waiting for it makes sure its
    // follow-up is due in the next one.
    director.finishBackgroundWork();
    harness().frame();
    EXPECT_EQ(followedUp, (std::vector<std::string>{"a", "b", "c", "d"}));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c", "d"}));
    }
    EXPECT_TRUE(workOffTheGameThread);
    EXPECT_TRUE(followUpsOnIt);

    // Work still under way when the director is reset is finished; its follow-up never comes.
    std::atomic<bool> finished = false;
    director.runInBackground([&] { finished = true; }, [&] { followedUp.push_back("after the reset"); });
    eng::Director::reset();
    // The flag is read with no wait in between, so reset() itself must have waited for the work.
    // It is atomic because another thread sets it.
    EXPECT_TRUE(finished);
    harness().frame();
    EXPECT_EQ(followedUp.back(), "d");
}
