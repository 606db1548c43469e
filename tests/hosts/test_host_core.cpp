// The host core: the one frame clock (stalls, clocks that go backwards or break, the test clock,
// the browser's longer frames at the splash), the finger table and the launch.
#include "FingerTable.h"
#include "FrameClock.h"
#include "GameHarness.h"
#include "Launch.h"
#include "SplashScreen.h"
#include "SurfaceLayout.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using testing_support::EngineTest;

// Each case: the times on the host's clock at which frames begin, and the steps the game's
// frames should advance by.
TEST_F(EngineTest, TheFrameClockCountsTheTimeBetweenFramesAndNothingElse) {
    const double frame = 1.0 / 60;
    const struct {
        const char* what;
        double longestFrame;
        std::vector<double> times;
        std::vector<double> steps;
    } cases[] = {
        {"steady frames; the first counts nothing", 0.1, {5, 5 + frame, 5 + 2 * frame}, {0, frame, frame}},
        {"a stall counts as the longest frame", 0.1, {0, 3, 3 + frame}, {0, 0.1, frame}},
        {"in the browser a longer stall counts",
         hostcore::kBrowserLongestFrameSeconds,
         {0, 0.2, 0.5},
         {0, 0.2, 0.25}},
        {"a clock that goes back counts nothing, then goes on from there",
         0.1,
         {10, 9, 9 + frame},
         {0, 0, frame}},
        {"a broken time is skipped",
         0.1,
         {1, NAN, 1 + frame, INFINITY, -INFINITY, 1 + 2 * frame},
         {0, 0, frame, 0, 0, frame}},
    };
    for (const auto& c : cases) {
        eng::Director::instance().setLongestFrameSeconds(c.longestFrame);
        hostcore::FrameClock clock;
        std::vector<double> steps;
        for (double time : c.times)
            steps.push_back(clock.stepAt(time));
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], c.steps[i], 1e-9) << c.what << ", frame " << i;
    }
    for (double unusable : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        eng::Director::instance().setLongestFrameSeconds(unusable);
        EXPECT_DOUBLE_EQ(hostcore::FrameClock::stepOf(7), eng::Director::kLongestFrameSeconds)
            << "a longest frame of " << unusable << " leaves the usual one";
    }
}

TEST_F(EngineTest, ATestClockStepsTheSameWhateverTheHostsClockSays) {
    hostcore::FrameClock clock;
    clock.useFixedStep(1.0 / 60);
    for (double time : {0.0, 100.0, -4.0, double(NAN), 0.0})
        EXPECT_DOUBLE_EQ(clock.stepAt(time), 1.0 / 60) << time;
    // And the game's frames advance by exactly that.
    const double before = eng::Director::instance().totalTime();
    for (int i = 0; i < 60; ++i)
        eng::Director::instance().mainLoop(clock.stepAt(1e9));
    EXPECT_NEAR(eng::Director::instance().totalTime() - before, 1.0, 1e-9);
}

TEST_F(EngineTest, AShownHostStartsItsClockAfresh) {
    hostcore::FrameClock clock;
    clock.restartAt(1.0);
    EXPECT_NEAR(clock.stepAt(1.0 + 1.0 / 60), 1.0 / 60, 1e-9);
    clock.restartAt(30.0); // hidden for half a minute: no frames, nothing to catch up
    EXPECT_NEAR(clock.stepAt(30.0 + 1.0 / 60), 1.0 / 60, 1e-9);
    // A host's own measure of a frame goes through the same rule.
    EXPECT_DOUBLE_EQ(hostcore::FrameClock::stepOf(-1), 0);
    EXPECT_DOUBLE_EQ(hostcore::FrameClock::stepOf(NAN), 0);
    EXPECT_DOUBLE_EQ(hostcore::FrameClock::stepOf(7), eng::Director::kLongestFrameSeconds);
}

// The host-clock time at which the splash hands over to the next screen, in a fresh game started
// as a host starts it with `longestFrame`, whose second frame comes `stall` seconds late.
double splashHandOverTime(std::optional<double> longestFrame, double stall) {
    testing_support::GameHarness game;
    hostcore::GameStart start;
    start.longestFrameSeconds = longestFrame;
    start.width = 768;
    start.height = 1024;
    hostcore::startGame(std::move(start));
    EXPECT_TRUE(game.runningSceneHas<SplashScreen>());
    hostcore::FrameClock clock;
    double now = 0;
    clock.restartAt(now);
    for (int frame = 1; frame < 600; ++frame) {
        now += frame == 2 ? stall : 1.0 / 60;
        eng::Director::instance().mainLoop(clock.stepAt(now));
        if (!game.runningSceneHas<SplashScreen>()) return now;
    }
    ADD_FAILURE() << "the splash never handed over";
    return 0;
}

// In the browser, making the audio context after the first frame holds the second frame up by
// about a fifth of a second: that time still counts towards the splash's one second there.
TEST(FrameClock, InTheBrowserAStalledFrameCountsTowardsTheSplashsSecond) {
    const double frame = 1.0 / 60;
    const double steady = splashHandOverTime(hostcore::kBrowserLongestFrameSeconds, frame);
    const double browser = splashHandOverTime(hostcore::kBrowserLongestFrameSeconds, 0.2);
    const double desktop = splashHandOverTime(std::nullopt, 0.2);
    EXPECT_GT(steady, 0.9);
    EXPECT_NEAR(browser, steady, frame + 1e-6) << "the splash lasts its second of the page's clock";
    EXPECT_NEAR(desktop - steady, 0.2 - eng::Director::kLongestFrameSeconds, frame + 1e-6)
        << "elsewhere only a tenth of the stall counts";
}

TEST(FingerTable, FingersGetTheLowestFreeIdFromTheFirstAndKeepItUntilLifted) {
    hostcore::FingerTable table(2);
    using Touches = std::vector<eng::HostTouch>;
    auto ids = [](const Touches& touches) {
        std::vector<int> out;
        for (const eng::HostTouch& t : touches)
            out.push_back(t.id);
        return out;
    };
    // A set of two fingers at once, then a third alone; the host's ids are large.
    EXPECT_EQ(ids(table.press({{900001, 10, 20}, {-7, 30, 40}})), (std::vector<int>{2, 3}));
    EXPECT_EQ(ids(table.press({{55, 1, 1}})), std::vector<int>{4});
    EXPECT_TRUE(ids(table.press({{-7, 0, 0}})).empty()) << "a finger already down does not begin again";
    Touches moved = table.move({{-7, 31, 41}, {12345, 0, 0}});
    ASSERT_EQ(moved.size(), 1u) << "a finger never put down does not move";
    EXPECT_EQ(moved[0].id, 3);
    EXPECT_EQ(moved[0].x, 31);
    EXPECT_EQ(ids(table.lift({{900001, 11, 21}})), std::vector<int>{2});
    EXPECT_TRUE(table.lift({{900001, 11, 21}}).empty()) << "lifted once";
    // The host reuses its id at once; the game gets the lowest free id, not the old one's partner.
    EXPECT_EQ(ids(table.press({{900001, 5, 5}})), std::vector<int>{2});
    Touches all = table.liftAll();
    EXPECT_EQ(ids(all), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(all[1].x, 31) << "each where it was last";
    EXPECT_EQ(all[1].y, 41);
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(table.liftAll().empty());
}

// A surface of 576 × 768 on areas of other sizes (a resized window, a rotated page): the box it
// is shown in, the renderer's viewport (counted from the bottom; none for the whole area), and a
// touch at the box's far corner mapped back to the surface's.
TEST(SurfaceLayout, TheSurfaceIsShownAsLargeAsFitsAndTheRendererIsToldFromTheBottom) {
    const struct {
        int areaWide, areaHigh;
        hostcore::PixelBox box, viewport;
    } cases[] = {
        {576, 768, {0, 0, 576, 768}, {}},                     // its own size: drawn straight
        {1000, 600, {275, 0, 450, 600}, {275, 0, 450, 600}},  // wider: bars at the sides
        {400, 900, {0, 183, 400, 533}, {0, 184, 400, 533}},   // taller: bars above and below
        {1024, 768, {224, 0, 576, 768}, {224, 0, 576, 768}},  // the page turned to landscape
        {1152, 1536, {0, 0, 1152, 1536}, {0, 0, 1152, 1536}}, // twice the size: stretched
    };
    for (const auto& c : cases) {
        const hostcore::PixelBox box = hostcore::letterbox(576, 768, c.areaWide, c.areaHigh);
        EXPECT_EQ(box, c.box) << c.areaWide << "x" << c.areaHigh;
        EXPECT_EQ(hostcore::rendererViewport(box, 576, 768, c.areaWide, c.areaHigh), c.viewport)
            << c.areaWide << "x" << c.areaHigh;
        const auto [x, y] = hostcore::windowToSurface(box, 576, 768, float(box.x + box.width), float(box.y));
        EXPECT_FLOAT_EQ(x, 576);
        EXPECT_FLOAT_EQ(y, 0);
    }
}

TEST(Locale, TheDeviceLanguageIsTwoLettersOrNothing) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"pt_BR.UTF-8", "pt"}, {"de-AT", "de"}, {"FR", "fr"}, {"ja@calendar", "ja"}, {"C", ""},
                 {"POSIX", ""},         {"", ""},        {"1x", ""},   {"e\xc3", ""},         {"eng", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(hostcore::languageOfLocale(c.locale), c.language) << c.locale;
}

} // namespace
