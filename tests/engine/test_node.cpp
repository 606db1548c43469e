// The scene graph: z-order and insertion order, tags, transforms and bounding boxes, and the
// life of children.
#include "EngineHarness.h"

using testing_support::EngineTest;

namespace {

// Records the order in which nodes are drawn.
class RecordingRenderer : public eng::Renderer {
public:
    // These overrides do nothing because visit() only needs a renderer to pass along; the order
    // itself is recorded in TaggedNode::draw.
    void beginFrame(eng::Color4F) override {}
    void drawTriangles(eng::Texture2D*, const eng::Vertex*, int, eng::BlendMode) override {}
    void endFrame() override {}
    eng::Size outputSize() const override { return {768, 1024}; }
};

// Appends its tag to a list shared by the test's nodes each time it is drawn, so after a visit the
// list reads as the drawing order.
class TaggedNode : public eng::Node {
public:
    // Borrowed from the test and dereferenced by draw() without a check, so it must be set before
    // the first visit.
    std::vector<int>* drawn = nullptr;
    void draw(eng::Renderer&, const eng::AffineTransform&) override { drawn->push_back(getTag()); }
};

} // namespace

TEST_F(EngineTest, ChildrenDrawByZOrderAndEqualZKeepsInsertionOrder) {
    std::vector<int> drawn;
    eng::Node* root = eng::Node::create();
    auto add = [&](int tag, int z) {
        auto* child = new TaggedNode();
        child->autorelease();
        child->drawn = &drawn;
        root->addChild(child, z, tag);
        return child;
    };
    // Tags count up in insertion order while z jumps about: z -1 puts 3 first, z 0 gives 1 then 4
    // as they were added, then come 5 at z 1 and 2 at z 5.
    add(1, 0);
    add(2, 5);
    add(3, -1);
    add(4, 0);
    TaggedNode* last = add(5, 1);
    RecordingRenderer renderer;
    root->visit(renderer, eng::AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<int>{3, 1, 4, 5, 2}));

    // draw() only appends, so the first visit's tags have to go before the second one is recorded.
    drawn.clear();
    // Tag 5 climbs from z 1 to 10 and so passes tag 2 at z 5.
    last->setZOrder(10);
    root->reorderChild(root->getChildByTag(1), 0); // back of its z group
    root->visit(renderer, eng::AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<int>{3, 4, 1, 2, 5}));
}

TEST_F(EngineTest, TagLookupFindsTheFirstChildWithTheTagAndRemoveDropsIt) {
    eng::Node* root = eng::Node::create();
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    root->addChild(a, 0, 1001);
    root->addChild(b, 0, 1001);
    EXPECT_EQ(root->getChildByTag(1001), a);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    // Both children carry tag 1001; only the first goes, so the same lookup then finds b.
    root->removeChildByTag(1001);
    EXPECT_EQ(root->getChildByTag(1001), b);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(EngineTest, BoundingBoxFollowsScaleRotationAndAnchor) {
    eng::Node* node = eng::Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 300);
    // The position places the anchor, here the middle: 200 - 0.5 * 100 = 150 and 300 - 0.5 * 50 =
    // 275.
    EXPECT_EQ(node->getBoundingBox(), eng::Rect(150, 275, 100, 50));

    // Scaling is about the anchor, so the middle stays at (200, 300): 200 wide starts at 100, and
    // 25 high starts at 300 - 12.5 = 287.5.
    node->setScale(2.0f, 0.5f);
    EXPECT_EQ(node->getBoundingBox(), eng::Rect(100, 287.5f, 200, 25));

    node->setScale(1.0f);
    node->setRotation(90); // clockwise: the long side stands upright
    eng::Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 50, 1e-3);
    EXPECT_NEAR(turned.size.height, 100, 1e-3);
    EXPECT_NEAR(turned.midX(), 200, 1e-3);
    // The content's right edge (+x) now points down on screen.
    eng::Vec2 rightEdge = node->convertToWorldSpace({100, 25});
    // The point lies 50 to the right of the anchor; a clockwise quarter turn makes that 50
    // downwards, and with y growing upwards it lands at 300 - 50 = 250.
    EXPECT_NEAR(rightEdge.x, 200, 1e-3);
    EXPECT_NEAR(rightEdge.y, 250, 1e-3);
}

TEST_F(EngineTest, PointConversionsRoundTripThroughNestedTransforms) {
    eng::Node* parent = eng::Node::create();
    parent->setPosition(50, 60);
    // Unequal scales over a rotated child shear its axes, so the way back needs the true inverse
    // of the combined transform.
    parent->setScale(2.0f, 3.0f);
    eng::Node* child = eng::Node::create();
    child->setRotation(30);
    child->setPosition(10, 20);
    parent->addChild(child);
    eng::Vec2 local{7, -4};
    eng::Vec2 world = child->convertToWorldSpace(local);
    eng::Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, local.x, 1e-3);
    EXPECT_NEAR(back.y, local.y, 1e-3);
    // Rotation leaves the child's origin in place, so only the parent acts on (10, 20): 50 + 2 *
    // 10 = 70 and 60 + 3 * 20 = 120.
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), eng::Vec2(70, 120));
}

TEST_F(EngineTest, LayerPositionNamesItsCornerAndItsAnchorIsOnlyThePivot) {
    eng::Layer* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), eng::Size(768, 1024));
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), eng::Vec2(0, 0));
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScale(1.0f, 0.9f);
    // Top edge stays put; the bottom rises by 10 %.
    EXPECT_NEAR(layer->convertToWorldSpace({0, 1024}).y, 1024, 1e-3);
    // The pivot is the top edge at 1024, so the bottom ends at 1024 - 0.9 * 1024 = 102.4.
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).y, 102.4, 1e-3);
}

TEST_F(EngineTest, NodesAreFreedWithTheirSceneAndNothingLeaks) {
    int64_t before = eng::Ref::liveObjectCount();
    {
        eng::Scene* scene = eng::Scene::create();
        for (int i = 0; i < 10; ++i) {
            eng::Node* child = eng::Node::create();
            // Neither the endless action nor the 5 second timer can finish within the half second
            // below, so both are still pending when the scene is replaced and must go with their
            // node.
            child->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 10)));
            child->scheduleOnce([](float) {}, "x", 5.0f);
            scene->addChild(child);
        }
        eng::Director::instance().runWithScene(scene);
        harness().advance(0.5);
        eng::Director::instance().replaceScene(eng::Scene::create());
        harness().frame();
    }
    harness().frame();
    EXPECT_EQ(eng::Ref::liveObjectCount(), before + 1) << "only the new, empty scene is left";
    EXPECT_EQ(eng::Director::instance().actionManager().totalRunningActions(), 0u);
}
