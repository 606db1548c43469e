// The waiting screen: where a screen's files have not arrived yet (a browser on a slow link), the
// game shows hopping paws instead of the screen, answers taps, lets the back key leave, and opens
// the screen in the frame its files are there.
#include "WaitingScreen.h"
#include "Phase2Class.h"
#include "ScreenTestSupport.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include <set>

namespace screen_tests {
namespace {

class WaitingScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        eng::FileUtils::instance().setResourceGroupCheck(
            [this](const std::string& group) { return !missing.count(group); });
    }
    void TearDown() override {
        eng::FileUtils::instance().setResourceGroupCheck({});
        ScreenTest::TearDown();
    }
    std::set<std::string> missing; // groups whose files have not arrived
};

TEST_F(WaitingScreenTest, PlayBeforeTheLevelScreensFilesCameWaitsWithHoppingPawsThenOpensIt) {
    REQUIRE_ASSET_PACK();
    missing = {"levelScreen"};
    mainScreen_nail* title = start<mainScreen_nail>();
    ASSERT_NE(title, nullptr);
    harness().advance(1.6);
    const Vec2 press = centreOf(title->playButton) + Vec2(0, 44);
    harness().tap(press);
    harness().frames(2);

    WaitingScreen* waiting = current<WaitingScreen>();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->waitingFor(), "levelScreen");
    for (eng::Sprite* paw : waiting->paws)
        EXPECT_EQ(pictureOf(paw), "waiting_paw.png");

    // The last paw rests for the first 0.6 s of every round; a tap makes it jump all the same.
    harness().advance(1.0 - 2.0 / 60);
    const float resting = waiting->paws[2]->getPosition().y;
    harness().tap({384, 600});
    harness().advance(0.1);
    EXPECT_GT(waiting->paws[2]->getPosition().y, resting + 10);

    harness().advance(3);
    EXPECT_NE(current<WaitingScreen>(), nullptr) << "opened before its files were there";
    missing.clear();
    harness().frames(2);
    EXPECT_NE(current<levelScreen>(), nullptr);
}

TEST_F(WaitingScreenTest, TheBackKeyLeavesWhereTheScreensOwnBackKeyWouldLead) {
    REQUIRE_ASSET_PACK();
    struct Case {
        const char* group;
        eng::Scene* (*waitFor)();
        const char* leadsTo;
    };
    const Case cases[] = {
        {"Phase2Class", [] { return Phase2Class::scene(); }, "levelScreen"},
        {"levelScreen", [] { return levelScreen::scene(); }, "mainScreen_nail"},
        {"mainScreen_nail", [] { return mainScreen_nail::scene(); }, "WaitingScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        missing = {c.group};
        start<levelScreen>();
        harness().gotoScene(c.waitFor());
        ASSERT_NE(current<WaitingScreen>(), nullptr);
        harness().pressBack();
        harness().frames(2);
        eng::Node* shown = eng::Director::instance().getRunningScene()->getChildren().front();
        std::string type = typeid(*shown).name();
        EXPECT_NE(type.find(c.leadsTo), std::string::npos) << type;
    }
}

} // namespace
} // namespace screen_tests
