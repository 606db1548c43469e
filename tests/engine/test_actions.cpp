// Actions: durations land exactly on their frame, time carries between steps, easings keep their
// end points, and composite actions behave.
#include "EngineHarness.h"

#include <cmath>

using testing_support::EngineTest;

// The harness steps 60 frames a second, so 0.3 s is 18 frames: after 17 (about 0.283 s) the node
// must still be short of x = 300, and the 18th must both place it and drop the finished action.
TEST_F(EngineTest, MoveStandsOnItsTargetInTheFrameItsDurationEnds) {
    eng::Node* node = harness().nodeInRunningScene();
    node->runAction(eng::MoveTo::create(0.3, {300, 30}));
    harness().frames(17);
    EXPECT_LT(node->getPositionX(), 300.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness().frame();
    EXPECT_EQ(node->getPosition(), eng::Vec2(300, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, SequenceCarriesTimeAndRepeatForeverDoesNotDrift) {
    eng::Node* node = harness().nodeInRunningScene();
    int calls = 0;
    // Place and CallFunc take no time, so a cycle is 0.25 + 0.25 s, or 30 frames. Place puts the
    // node back at the origin each time round; without it the relative moves would add up.
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Place::create({0, 0}), eng::MoveBy::create(0.25, {100, 0}),
                               eng::DelayTime::create(0.25), eng::CallFunc::create([&] { ++calls; })})));
    // Ten cycles of 0.5 s: the call runs exactly at each cycle's end.
    for (int cycle = 1; cycle <= 10; ++cycle) {
        // One frame short of the cycle's end the count must not have moved. Time lost or gained at
        // each repeat would add up over ten cycles and shift the call to a neighbouring frame.
        harness().frames(29);
        EXPECT_EQ(calls, cycle - 1);
        harness().frame();
        EXPECT_EQ(calls, cycle);
    }
    // Fifteen frames into the eleventh cycle is 0.25 s, just when its MoveBy ends: x is 100, not
    // the 1100 that eleven moves without a reset would give.
    harness().frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

TEST_F(EngineTest, EachEasingKeepsItsEndPoints) {
    for (eng::Easing curve :
         {eng::Easing::Linear, eng::Easing::BackIn, eng::Easing::BackOut, eng::Easing::BackInOut,
          eng::Easing::BounceIn, eng::Easing::BounceOut, eng::Easing::BounceInOut, eng::Easing::ExponentialIn,
          eng::Easing::ExponentialOut, eng::Easing::ExponentialInOut, eng::Easing::SineInOut}) {
        EXPECT_NEAR(eng::ease(curve, 0.0), 0.0, 1e-9) << int(curve);
        EXPECT_NEAR(eng::ease(curve, 1.0), 1.0, 1e-9) << int(curve);
    }
    // Back easings overshoot; bounce never leaves [0, 1].
    EXPECT_GT(eng::ease(eng::Easing::BackOut, 0.7), 1.0);
    EXPECT_LT(eng::ease(eng::Easing::BackInOut, 0.1), 0.0);
    // Adding 0.01 repeatedly gathers rounding error, so t may never equal 1 exactly; the end point
    // itself is covered by the loop over the curves.
    for (double t = 0; t <= 1; t += 0.01) {
        EXPECT_GE(eng::ease(eng::Easing::BounceInOut, t), -1e-9);
        EXPECT_LE(eng::ease(eng::Easing::BounceInOut, t), 1 + 1e-9);
    }
    // The curve 1 - 2^(-10t) gives 0.96875 at one half. At t = 1 it would give only about 0.99902,
    // so the end point check above holds only if the end is treated apart.
    EXPECT_NEAR(eng::ease(eng::Easing::ExponentialOut, 0.5), 1 - std::pow(2.0, -5), 1e-12);
}

TEST_F(EngineTest, EasedSequenceRunsItsPartsAndEndsOnTheTarget) {
    eng::Node* node = harness().nodeInRunningScene();
    node->setPosition(371, 2000);
    // The easing bends the progress of the whole 1.1 s sequence, not of each part. A bounce also
    // runs backwards on its way, so the sequence must accept progress that falls as well as rises.
    node->runAction(eng::EaseAction::create(
        eng::Sequence::create({eng::DelayTime::create(0.3), eng::MoveTo::create(0.8, {371, 825})}),
        eng::Easing::BounceInOut));
    harness().advance(1.1);
    EXPECT_EQ(node->getPosition(), eng::Vec2(371, 825));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ScaleRotateFadeAndSpawnReachTheirEnds) {
    eng::Node* node = harness().nodeInRunningScene();
    // A spawn lasts as long as its longest part, here the 0.5 s scale; parts that end sooner must
    // hold their final values until then.
    node->runAction(eng::Spawn::create({eng::ScaleTo::create(0.5, 2.0f, 0.5f),
                                        eng::RotateTo::create(0.2, -10), eng::FadeTo::create(0.4, 100)}));
    // Only the rotation is due by now; the scale and the fade are still under way.
    harness().advance(0.2);
    EXPECT_FLOAT_EQ(node->getRotation(), -10.f);
    harness().advance(0.3);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ReverseUndoesARelativeAction) {
    eng::Node* node = harness().nodeInRunningScene();
    auto* rotate = eng::RotateBy::create(1, -2);
    auto* jump = eng::JumpBy::create(0.5, {0, 0}, 2, 1);
    // The four parts last 1, 1, 0.5 and 0.5 s, which the three one-second advances below follow.
    // The jump has no displacement, so it starts and ends at the same place whichever way it is
    // played.
    node->runAction(eng::Sequence::create({rotate, rotate->reverse(), jump, jump->reverse()}));
    harness().advance(1.0);
    // One frame of the reverse turns about 0.033 degrees, so this tolerance still catches a switch
    // that comes a frame early or late.
    EXPECT_NEAR(node->getRotation(), -2.f, 1e-4);
    harness().advance(1.0);
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-4);
    harness().advance(1.0);
    EXPECT_EQ(node->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, StopAllActionsEndsEvenARepeatAndShowHideAreInstant) {
    eng::Node* node = harness().nodeInRunningScene();
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 90)));
    node->runAction(
        eng::Sequence::create({eng::Hide::create(), eng::DelayTime::create(0.5), eng::Show::create()}));
    harness().frame();
    EXPECT_FALSE(node->isVisible());
    // Hide took effect in the first frame, which also counted towards the delay, so these 30
    // frames carry the sequence just past its Show.
    harness().advance(0.5);
    EXPECT_TRUE(node->isVisible());
    node->stopAllActions();
    // The repeat would turn another 90 degrees in the next second, so an unchanged angle shows
    // that it has really stopped.
    float angle = node->getRotation();
    harness().advance(1.0);
    EXPECT_FLOAT_EQ(node->getRotation(), angle);
}

TEST_F(EngineTest, ActionAskedForDuringAFrameStartsCountingNextFrame) {
    eng::Node* node = harness().nodeInRunningScene();
    uint64_t startFrame = 0, endFrame = 0;
    node->scheduleOnce(
        [&](float) {
            startFrame = eng::Director::instance().frameCount();
            // The timer fires in the middle of a frame. If the new action also counted that
            // frame's time, its 0.5 s would end 29 frames later instead of 30.
            node->runAction(eng::Sequence::create({eng::DelayTime::create(0.5), eng::CallFunc::create([&] {
                                                       endFrame = eng::Director::instance().frameCount();
                                                   })}));
        },
        "start", 0.2f);
    harness().advance(2.0);
    // Should the final call never run, endFrame stays 0 and the unsigned difference cannot be 30,
    // so the check fails then too.
    EXPECT_EQ(endFrame - startFrame, 30u);
}

TEST_F(EngineTest, CallBackThatStopsItsOwnNodeEndsTheSequenceSafely) {
    eng::Node* node = harness().nodeInRunningScene();
    int after = 0;
    // The first call removes the sequence from the node while that sequence is being stepped. Both
    // calls are instant and would otherwise run in the same step, so the sequence has to notice
    // the stop between them.
    node->runAction(eng::Sequence::create(
        {eng::CallFunc::create([&] { node->stopAllActions(); }), eng::CallFunc::create([&] { ++after; })}));
    harness().advance(0.1);
    EXPECT_EQ(after, 0);
}

TEST_F(EngineTest, ScaleToEndsOnExactlyTheAskedValue) {
    eng::Node* node = harness().nodeInRunningScene();
    node->runAction(eng::ScaleTo::create(0.5, 1.0f, 0.01f));
    harness().advance(0.5);
    // Compared exactly on purpose: starting from a scale of 1, the float sum 1 + (0.01 - 1) gives
    // about 0.00999999, so the last step must store the target rather than compute it.
    EXPECT_EQ(node->getScaleY(), 0.01f) << "no rounding left over from the interpolation";
}

// However short a repeated body, one frame plays a bounded number of them: the whole repeat still
// ends in its frame, on its last body, and a repeat for ever keeps going frame after frame.
TEST_F(EngineTest, RepeatsOfTinyBodiesCostABoundedFrame) {
    eng::Node* node = harness().nodeInRunningScene();
    int finite = 0, forever = 0;
    // The repeated body takes no time at all, so elapsed time can never limit the count. Four
    // billion fits an unsigned 32-bit count but not a signed one.
    node->runAction(eng::Sequence::create(
        {eng::Repeat::create(eng::Sequence::create(
                                 {eng::CallFunc::create([&] { ++finite; }), eng::MoveTo::create(0, {5, 5})}),
                             4000000000u),
         eng::MoveTo::create(0, {7, 7})}));
    // A frame of 1/60 s holds more than 16 million of these 1e-9 s delays, so playing each one
    // would stall the frame.
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(1e-9), eng::CallFunc::create([&] { ++forever; })})));
    harness().frame();
    EXPECT_GE(finite, 2) << "the first and the last body play";
    EXPECT_LT(finite, 1000);
    EXPECT_EQ(node->getPosition(), eng::Vec2(7, 7)) << "the repeat is over in its frame";
    EXPECT_GE(forever, 1);
    EXPECT_LT(forever, 1000);
    const int afterOneFrame = forever;
    harness().frame();
    EXPECT_GT(forever, afterOneFrame);
    // The finite sequence is gone and only the endless repeat is left.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// A host's frame time is taken as 0 to 0.1 s: a stalled or broken clock slows the game for a
// moment, never makes it catch up for ever or run backwards.
TEST_F(EngineTest, DirectorCountsAnyFrameTimeAsAtMostATenthOfASecond) {
    // A huge but finite time is cut to 0.1 s, while NaN and both infinities count as no time at
    // all, just like a negative one.
    const struct {
        double seconds;
        double counted;
    } cases[] = {{1.0 / 60, 1.0 / 60}, {0.1, 0.1},    {2e5, 0.1}, {1e300, 0.1}, {-3, 0}, {NAN, 0},
                 {INFINITY, 0},        {-INFINITY, 0}};
    for (const auto& c : cases) {
        eng::Node* node = harness().nodeInRunningScene();
        node->runAction(eng::MoveBy::create(1.0, {1000, 0}));
        // This frame gets the move under way before the starting values are read. At 1000 units a
        // second, the largest counted step then adds 100 units and leaves the one-second move far
        // from its end.
        harness().frame();
        const double before = eng::Director::instance().totalTime();
        const float x = node->getPositionX();
        // Called directly, because the harness's own frames would not pass on the time under test.
        eng::Director::instance().mainLoop(c.seconds);
        EXPECT_NEAR(eng::Director::instance().totalTime() - before, c.counted, 1e-9) << c.seconds;
        EXPECT_NEAR(node->getPositionX() - x, 1000 * c.counted, 1e-3) << c.seconds;
    }
}
