// View scaling beside the host's banner: the host's callback squeezes the running scene in half
// a second, the scale is stored, and every later scene starts at it without animation.
#include "AppEntry.h"
#include "GameHarness.h"
#include "GameState.h"
#include "SplashScreen.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using eng::Settings;
using eng::Vec2;
using testing_support::GameTest;

namespace {

float storedScale() {
    return Settings::instance().getFloat(kScaleRatioKey);
}

struct ScaleCase {
    bool stripAtBottom;
    const char* hostText;
    float expectedScale;
    Vec2 expectedAnchor;
};

class HostViewScale : public GameTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(HostViewScale, SqueezesTheSceneAndLaterScenesStartThere) {
    const ScaleCase& c = GetParam();
    game().skipSplash();
    Settings::instance().setBool(kAdGravityBottomKey, c.stripAtBottom);
    Settings::instance().flush();
    eng::Scene* scene = game().runningScene();

    game::onScaleMyView(c.hostText);
    EXPECT_EQ(scene->getAnchorPoint(), c.expectedAnchor);
    EXPECT_FLOAT_EQ(storedScale(), c.expectedScale);
    game().advance(0.25);
    const float halfWay = scene->getScaleY();
    EXPECT_LT(halfWay, 1.0f);
    EXPECT_GT(halfWay, c.expectedScale);
    game().advance(0.25);
    EXPECT_FLOAT_EQ(scene->getScaleY(), c.expectedScale);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);

    game().gotoScene(eng::Scene::create());
    eng::Scene* next = game().runningScene();
    ASSERT_NE(next, scene);
    EXPECT_EQ(next->getAnchorPoint(), c.expectedAnchor);
    EXPECT_FLOAT_EQ(next->getScaleY(), c.expectedScale) << "a later scene starts at the stored scale";
    EXPECT_FLOAT_EQ(next->getScaleX(), 1.0f);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u) << "and is not animated";
    // The window stays put: the scene is at the origin whatever its pivot.
    EXPECT_EQ(next->getPosition(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Strips, HostViewScale,
    ::testing::Values(ScaleCase{true, "89", 0.9f, {0.5f, 1.0f}}, ScaleCase{false, "90", 0.9f, {0.5f, 0.0f}},
                      ScaleCase{true, "89abc", 0.9f, {0.5f, 1.0f}}, ScaleCase{true, "49", 0.5f, {0.5f, 1.0f}},
                      ScaleCase{true, "0", 0.01f, {0.5f, 1.0f}}),
    [](const auto& testCase) {
        std::string name =
            std::string(testCase.param.stripAtBottom ? "Bottom_" : "Top_") + testCase.param.hostText;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(GameTest, SqueezeKeepsTheTopEdgeWithTheStripAtTheBottom) {
    game().skipSplash();
    game::onScaleMyView("89");
    game().advance(0.5);
    eng::Scene* scene = game().runningScene();
    const eng::AffineTransform toWindow = scene->nodeToWorldTransform();
    EXPECT_NEAR(toWindow.apply({384, 1024}).y, 1024, 1e-3);
    EXPECT_NEAR(toWindow.apply({384, 0}).y, 1024 * 0.1f, 1e-3);
}

TEST_F(GameTest, NinetyNineAtFullHeightChangesNothing) {
    game().skipSplash();
    Settings::instance().setFloat(kScaleRatioKey, 0.5f); // whatever was stored stays
    eng::Scene* scene = game().runningScene();
    game::onScaleMyView("99");
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 100.0f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(storedScale(), 0.5f);
    EXPECT_TRUE(game().logged("99 View Scale"));
}

TEST_F(GameTest, TextWithoutLeadingDigitsIsIgnored) {
    game().skipSplash();
    game::onScaleMyView("89");
    game().advance(0.5);
    eng::Scene* scene = game().runningScene();
    for (const char* text : {"abc", "", " ", "-", "x89"}) {
        SCOPED_TRACE(text);
        game::onScaleMyView(text);
        game().advance(0.5);
        EXPECT_FLOAT_EQ(gameState.ScalePixels, 90.0f);
        EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
        EXPECT_FLOAT_EQ(storedScale(), 0.9f);
    }
    game::onScaleMyView(nullptr);
    EXPECT_FLOAT_EQ(storedScale(), 0.9f);
    EXPECT_TRUE(game().logged("is not a number"));
}

TEST_F(GameTest, ChangingSceneMidSqueezeEndsTheOldAnimation) {
    game().skipSplash();
    eng::Scene* old = game().runningScene();
    old->retain(); // to look at it after it is replaced
    game::onScaleMyView("79");
    game().advance(0.2);
    game().gotoScene(eng::Scene::create());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(old->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 0.8f);
    old->release();
}

TEST_F(GameTest, ScaleBeforeTheFirstSceneWaitsForIt) {
    game::onScaleMyView("89");
    EXPECT_FLOAT_EQ(gameState.ScalePixels, 90.0f);
    EXPECT_EQ(game().runningScene(), nullptr);
    game().launch();
    eng::Scene* splash = game().runningScene();
    ASSERT_TRUE(game().runningSceneHas<SplashScreen>());
    EXPECT_EQ(splash->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(storedScale(), 0.9f) << "applied once the launch had written its 1.0";
    game().advance(0.5);
    EXPECT_FLOAT_EQ(splash->getScaleY(), 0.9f);
    game().advance(0.5);
    EXPECT_FLOAT_EQ(game().runningScene()->getScaleY(), 0.9f) << "the title starts squeezed too";
    EXPECT_EQ(game().runningScene()->getNumberOfRunningActions(), 0u);
}

} // namespace
