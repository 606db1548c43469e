// The splash screen: its picture fills the window, it tells the host to hide its promotion, and
// it hands over to the title screen after one second whatever the player does meanwhile.
#include "GameHarness.h"
#include "SplashScreen.h"

#include <gtest/gtest.h>

using eng::RecordingAudioBackend;
using eng::Vec2;
using testing_support::GameTest;

namespace {

struct WindowCase {
    float width, height;
    float scaleX, scaleY;
    Vec2 centre;
};

class SplashPicture : public GameTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SplashPicture, FillsTheWindow) {
    const WindowCase& c = GetParam();
    game().launch(c.width, c.height);
    auto* splash = game().screen<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->splashPicture, nullptr);
    EXPECT_EQ(splash->splashPicture->getParent(), splash);
    EXPECT_FLOAT_EQ(splash->splashPicture->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(splash->splashPicture->getScaleY(), c.scaleY);
    EXPECT_EQ(splash->splashPicture->getPosition(), c.centre);
}

INSTANTIATE_TEST_SUITE_P(Windows, SplashPicture,
                         ::testing::Values(WindowCase{768, 1024, 1.0f, 1.0f, {384, 512}},
                                           WindowCase{1080, 1920, 1.40625f, 1.875f, {540, 960}},
                                           WindowCase{1536, 2048, 2.0f, 2.0f, {768, 1024}}),
                         [](const auto& testCase) {
                             return std::to_string(int(testCase.param.width)) + "x" +
                                    std::to_string(int(testCase.param.height));
                         });

TEST_F(GameTest, LaunchAndSplashTellTheHostInOrder) {
    game().launch();
    EXPECT_EQ(game().host().calls(),
              (std::vector<std::string>{"setTrackerWithTrackingId:UA-00000000-0", "call_multilang:10",
                                        "hideMore", "mainScreenFalse"}));
    game().advance(1.0);
    // The splash itself asks nothing more of the host when it ends.
    EXPECT_EQ(game().host().count("hideMore"), 1);
}

TEST_F(GameTest, HandsOverAfterOneSecondWhateverIsTouched) {
    game().launch();
    game().audio().clear();
    eng::Scene* splashScene = game().runningScene();
    const Vec2 centre{384, 512};
    // A player poking at the splash: taps, a held finger, a drag and the back key.
    game().tap(centre);
    game().touchDown(1, {100, 100});
    game().drag({{50, 900}, {700, 100}}, 4);
    game().pressBack();
    game().touchUp(1, {100, 100});
    const int framesSoFar = int(eng::Director::instance().frameCount());
    game().frames(59 - framesSoFar);
    EXPECT_EQ(game().runningScene(), splashScene) << "the splash lasts its full second";
    EXPECT_TRUE(game().runningSceneHas<SplashScreen>());
    EXPECT_TRUE(game().audio().events().empty()) << "no music during the splash";

    game().frame(); // one second after launch
    EXPECT_NE(game().runningScene(), splashScene);
    EXPECT_FALSE(game().runningSceneHas<SplashScreen>());

    // The title music was started, looping, at volume 0.3 before the title screen was built.
    const auto& events = game().audio().events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, RecordingAudioBackend::Kind::MusicStarted);
    EXPECT_EQ(events[0].file, "MAIN SCREEN.mp3");
    EXPECT_TRUE(events[0].loop);
    EXPECT_EQ(events[1].kind, RecordingAudioBackend::Kind::MusicVolume);
    EXPECT_FLOAT_EQ(events[1].volume, 0.3f);
}

} // namespace
