// The whole game drawn only where each frame's damage says, beside the same frames drawn whole:
// every frame of the play, through every screen, its choosers, bursts and popups, must look the
// same, and frames in which nothing changed are not presented.
#include "Autoplay.h"
#include "DamageCheck.h"
#include "GameHarness.h"
#include "HarnessFrameDriver.h"

#include <filesystem>

using testing_support::GameTest;

TEST_F(GameTest, EveryFrameOfThePlayLooksTheSameDrawnOnlyWhereItChanged) {
    if (!std::filesystem::is_directory(testing_support::resourceDir())) GTEST_SKIP() << "no asset pack";
    const int w = 180, h = 320; // a phone's shape, small enough to keep the play quick
    game().relaunch(float(w), float(h));
    auto owned = testing_support::DamageCheckingRenderer::create(w, h);
    ASSERT_NE(owned, nullptr);
    testing_support::DamageCheckingRenderer* renderer = owned.get();
    renderer->setChecksEveryFrame(true);
    eng::Director::instance().setRenderer(std::move(owned));

    testing_support::HarnessFrameDriver driver(game());
    autoplay::Result result = autoplay::playWholeGame(driver, {});
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(renderer->worstDifference(), 0)
        << "frame " << renderer->worstFrame() << " of " << renderer->frames();
    EXPECT_GT(renderer->frames(), 300);
    EXPECT_GT(renderer->framesPresented(), 0);
}
