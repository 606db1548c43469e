// The tool-bar menu: fires on touch-down, never swallows, declines while hidden or disabled.
#include "BeganMenu.h"

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::Vec2;

// A layer that takes all touches, as the play scenes' own touch handlers do.
class RecordingLayer : public eng::Layer {
public:
    static RecordingLayer* create() { return eng::createAutoreleased<RecordingLayer>(); }
    bool init() override {
        if (!eng::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // Each touch of a batch is stored with its finger id and location, in the order it arrived, so
    // a test can tell which finger reached the scene and where.
    void onTouchesBegan(const eng::TouchSet& touches) override {
        for (eng::Touch* touch : touches)
            began.push_back({touch->getId(), touch->getLocation()});
    }
    // Counts touches rather than calls: two fingers moving in one batch add 2.
    void onTouchesMoved(const eng::TouchSet& touches) override { moved += int(touches.size()); }
    struct Began {
        int finger;
        Vec2 point;
    };
    std::vector<Began> began;
    int moved = 0;
};

// The fixture puts the menu's tool bar above a layer that records touches, so a single harness
// touch shows both what the menu did with it and whether it still went on to the scene.
class BeganMenuTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = eng::Scene::create();
        sceneLayer = RecordingLayer::create();
        scene->addChild(sceneLayer);
        toolBar = eng::Node::create();
        // Neither the tool bar nor the menu is given an offset, so the item positions below double
        // as the points the tests touch.
        scene->addChild(toolBar, 5);
        soap = makeItem({200, 300}, soapPresses);
        shower = makeItem({400, 300}, showerPresses);
        menu = BeganMenu::btnAdd(toolBar, 0, 0, soap, shower);
        eng::Director::instance().runWithScene(scene);
        harness().frame();
    }

    // The callback keeps a reference to the counter, so the counter must live for as long as the
    // item can be pressed. The item is made from a callback alone, which is why its touchable size
    // is set by hand.
    eng::MenuItem* makeItem(Vec2 at, int& presses) {
        eng::MenuItem* item = eng::MenuItem::create([&presses](eng::MenuItem*) { ++presses; });
        item->setContentSize({100, 100});
        item->setPosition(at);
        return item;
    }

    eng::Scene* scene = nullptr;
    RecordingLayer* sceneLayer = nullptr;
    eng::Node* toolBar = nullptr;
    BeganMenu* menu = nullptr;
    eng::MenuItem* soap = nullptr;
    eng::MenuItem* shower = nullptr;
    int soapPresses = 0;
    int showerPresses = 0;
};

TEST_F(BeganMenuTest, FiresOnTouchDownAndTheSceneStillGetsTheTouch) {
    harness().touchDown(0, {210, 310});
    // Checked while the finger is still down: a menu that fired on release would show 0 here.
    EXPECT_EQ(soapPresses, 1);
    EXPECT_TRUE(soap->isSelected());
    ASSERT_EQ(sceneLayer->began.size(), 1u);
    EXPECT_EQ(sceneLayer->began[0].point, Vec2(210, 310));

    // The same finger drags on; the scene sees the moves, and lifting elsewhere undoes nothing.
    harness().touchMove(0, {600, 700});
    EXPECT_FALSE(soap->isSelected());
    EXPECT_GT(sceneLayer->moved, 0);
    harness().touchUp(0, {600, 700});
    EXPECT_EQ(soapPresses, 1);
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(BeganMenuTest, SlidingOntoAnotherButtonSelectsItWithoutFiring) {
    harness().drag({{200, 300}, {400, 300}});
    EXPECT_EQ(soapPresses, 1);
    EXPECT_EQ(showerPresses, 0);

    // The drag above has already ended. This one is repeated step by step so that the tracked item
    // can be read before the finger lifts.
    harness().touchDown(0, {200, 300});
    harness().touchMove(0, {400, 300});
    EXPECT_EQ(menu->trackedItem(), shower);
    EXPECT_TRUE(shower->isSelected());
    harness().touchUp(0, {400, 300});
    EXPECT_EQ(showerPresses, 0);
    EXPECT_FALSE(shower->isSelected());
}

TEST_F(BeganMenuTest, SecondFingerIsDeclinedButReachesTheScene) {
    harness().touchDown(0, {200, 300});
    harness().touchDown(1, {400, 300});
    // Finger 1 lands on the shower while the menu is still following finger 0, so only the first
    // press counts.
    EXPECT_EQ(soapPresses, 1);
    EXPECT_EQ(showerPresses, 0);
    ASSERT_EQ(sceneLayer->began.size(), 2u);
    EXPECT_EQ(sceneLayer->began[1].finger, 1);

    // Once the first finger is up, the menu is ready again.
    harness().touchUp(0, {200, 300});
    harness().touchUp(1, {400, 300});
    harness().tap({400, 300});
    EXPECT_EQ(showerPresses, 1);
}

TEST_F(BeganMenuTest, TouchOnEmptyPartIsDeclinedAndReachesTheScene) {
    // Both items sit at y 300, so this point is on neither of them.
    harness().tap({300, 600});
    EXPECT_EQ(soapPresses + showerPresses, 0);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(sceneLayer->began.size(), 1u);
    // Declining a touch must also leave the engine's own checks quiet, including when that finger
    // lifts.
    EXPECT_TRUE(eng::recordedAssertions().empty());
}

TEST_F(BeganMenuTest, DoesNotFireWhileHiddenOrDisabled) {
    struct Case {
        const char* what;
        std::function<void(bool)> block;
    };
    const std::vector<Case> cases = {
        {"tool bar (an ancestor) hidden", [&](bool on) { toolBar->setVisible(!on); }},
        {"menu hidden", [&](bool on) { menu->setVisible(!on); }},
        {"menu disabled", [&](bool on) { menu->setEnabled(!on); }},
        {"item disabled", [&](bool on) { soap->setEnabled(!on); }},
        {"item hidden", [&](bool on) { soap->setVisible(!on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one menu and one layer, so both records start afresh; otherwise the
        // press that ends one case would be counted in the next.
        soapPresses = 0;
        sceneLayer->began.clear();
        c.block(true);
        harness().tap({200, 300});
        EXPECT_EQ(soapPresses, 0);
        EXPECT_EQ(sceneLayer->began.size(), 1u);
        // Lifting the block leaves a working menu for the next case. The second tap at the same
        // point then proves that the block, and not a missed button, stopped the first one.
        c.block(false);
        harness().tap({200, 300});
        EXPECT_EQ(soapPresses, 1);
    }
}

TEST_F(BeganMenuTest, FactoriesPlaceAndStopAtTheNullItem) {
    int ignored = 0;
    eng::MenuItem* late = makeItem({0, 0}, ignored);
    // The null ends the item list, so the item after it is not added: of the two items passed, one
    // becomes a child.
    BeganMenu* placed = BeganMenu::btnAdd(scene, 12, 34, makeItem({0, 0}, ignored), nullptr, late);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getParent(), scene);
    EXPECT_EQ(placed->getPosition(), Vec2(12, 34));
    EXPECT_EQ(placed->getChildrenCount(), 1u);

    BeganMenu* empty = BeganMenu::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // The first item and the list are separate arguments, and both are added: 1 + 1 gives 2
    // children.
    BeganMenu* listed = BeganMenu::createWithItems(makeItem({0, 0}, ignored), {makeItem({0, 0}, ignored)});
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->getChildrenCount(), 2u);
}

} // namespace
