// Drawing only what changed: after every kind of change a scene can make, a surface redrawn only
// where the frame's damage says shows the same picture as one drawn whole every frame, and a
// frame in which nothing changed is neither drawn nor presented.
#include "DamageCheck.h"
#include "EngineHarness.h"

#include "engine/ParticleSystem.h"

#include <fstream>
#include <functional>

using testing_support::EngineTest;

namespace {

eng::Texture2D* pictureOf(int w, int h, uint8_t red, uint8_t alphaAtRim = 255) {
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            const bool rim = std::min({x, y, w - 1 - x, h - 1 - y}) < 3;
            p[0] = red, p[1] = uint8_t(x * 5), p[2] = uint8_t(y * 7), p[3] = rim ? alphaAtRim : 255;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba));
}

class DamageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        harness().setWindowSize(kWidth, kHeight);
        auto renderer = testing_support::DamageCheckingRenderer::create(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        renderer_ = renderer.get();
        eng::Director::instance().setRenderer(std::move(renderer));
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);

        scene_->addChild(eng::LayerColor::create({30, 60, 90}, 255));
        background_ = place(pictureOf(120, 100, 200), {100, 80});
        framed_ = place(pictureOf(60, 50, 90, 100), {60, 60});
        turned_ = place(pictureOf(30, 20, 250), {150, 110});
        turned_->setRotation(25);
        glow_ = place(pictureOf(24, 24, 60), {140, 50});
        glow_->setBlendMode(eng::BlendMode::Additive);
        small_ = place(pictureOf(8, 8, 10), {20, 140});
    }

    eng::Sprite* place(eng::Texture2D* texture, eng::Vec2 at) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(at.x, at.y);
        scene_->addChild(sprite);
        return sprite;
    }

    // One frame: what the damage-drawn surface shows is what the whole frame shows.
    void expectSamePicture(const std::string& what) {
        harness().frame();
        EXPECT_EQ(renderer_->largestDifference(), 0) << what;
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 160;
    testing_support::DamageCheckingRenderer* renderer_ = nullptr;
    eng::Scene* scene_ = nullptr;
    eng::Sprite *background_ = nullptr, *framed_ = nullptr, *turned_ = nullptr, *glow_ = nullptr,
                *small_ = nullptr;
};

} // namespace

TEST_F(DamageTest, EveryKindOfChangeLooksAsAWholeFrameAndAStillFrameIsNotPresented) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a colour that changes, not the position",
         [&] {
             framed_->setColor({255, 128, 0});
         }},
        {"an opacity", [&] { background_->setOpacity(120); }},
        {"a picture swapped at the same size", [&] { small_->setTexture(pictureOf(8, 8, 250)); }},
        {"a node moved: its old place is drawn again too", [&] { framed_->setPosition(130, 100); }},
        {"a node removed", [&] { turned_->removeFromParent(); }},
        {"a node hidden", [&] { glow_->setVisible(false); }},
        {"a node shown again", [&] { glow_->setVisible(true); }},
        {"the blending changed", [&] { glow_->setBlendMode(eng::BlendMode::Alpha); }},
        {"the order changed", [&] { scene_->reorderChild(background_, 5); }},
        {"a node turned", [&] { small_->setRotation(40); }},
        {"a node blown up past the window", [&] { small_->setScale(40); }},
        {"a node added on top",
         [&] {
             place(pictureOf(16, 16, 180), {30, 30});
         }},
        {"the clear colour",
         [&] {
             scene_->getChildren().front()->setVisible(false);
             eng::Director::instance().setClearColour({0.5f, 0.2f, 0.1f, 1});
         }},
    };
    harness().frame();
    ASSERT_TRUE(renderer_->presentedLastFrame()) << "the first frame is drawn";
    harness().frame();
    EXPECT_FALSE(renderer_->presentedLastFrame()) << "nothing changed";
    EXPECT_EQ(renderer_->changesOnly().pixelsFilledLastFrame(), 0);
    for (const Case& c : cases) {
        c.change();
        expectSamePicture(c.what);
        EXPECT_TRUE(renderer_->presentedLastFrame()) << c.what;
        harness().frame();
        EXPECT_FALSE(renderer_->presentedLastFrame()) << "after " << c.what << ", nothing changed";
        EXPECT_EQ(renderer_->largestDifference(), 0) << "after " << c.what;
    }
}

TEST_F(DamageTest, OnlyTheDamagedPartIsDrawnAgain) {
    harness().frame();
    small_->setPosition(22, 140); // an 8 x 8 picture moved by two pixels
    expectSamePicture("a small move");
    const double whole = renderer_->whole().pixelsFilledLastFrame();
    const double redrawn = renderer_->changesOnly().pixelsFilledLastFrame();
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, whole * 0.05) << "a move of 8 x 8 pixels costs a few hundred pixels, not a frame";

    // A surface that lost its pixels (a device reset) is drawn whole again.
    renderer_->changesOnly().releaseUploadedTextures();
    expectSamePicture("after the surface was lost");
    EXPECT_TRUE(renderer_->presentedLastFrame());
    renderer_->changesOnly().forgetDrawnFrames();
    expectSamePicture("after the host said the surface shows something else");
    EXPECT_TRUE(renderer_->presentedLastFrame());
}

TEST_F(DamageTest, TwoChangesThatOverlapALittleAreNotDrawnAgainAsTheBoxAroundBoth) {
    // A cross: a bar across and a bar down, meeting in the middle. The box around both is 80 x 80
    // pixels; what changed is two 80 x 12 bars.
    eng::Sprite* across = place(pictureOf(80, 12, 70), {100, 80});
    eng::Sprite* down = place(pictureOf(12, 80, 110), {100, 80});
    harness().frame();
    harness().frame();
    across->setColor({255, 90, 90});
    down->setColor({90, 255, 90});
    expectSamePicture("both bars tinted");
    // Under the damage the background layer and the pictures there are drawn again: about two
    // layers over the damaged pixels.
    const double redrawn = renderer_->changesOnly().pixelsFilledLastFrame();
    EXPECT_GT(redrawn, 2 * 80 * 12);
    EXPECT_LT(redrawn, 0.75 * 80 * 80 * 2) << "the cross, not the box around it";
}

TEST_F(DamageTest, ABurstOfParticlesLooksAsWholeFramesEveryFrame) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    std::ofstream(harness().writableDir() + "/burst.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>max_particles</key><integer>40</integer>"
           "<key>emission_rate</key><real>200</real><key>life</key><real>0.6</real>"
           "<key>speed</key><real>90</real><key>angle_variance</key><real>180</real>"
           "<key>start_size</key><real>12</real><key>end_size</key><real>3</real>"
           "<key>duration</key><real>0.3</real></dict></plist>";
    eng::ParticleSystem* burst = eng::ParticleSystem::create("burst.plist");
    ASSERT_NE(burst, nullptr);
    burst->setPosition({100, 80});
    scene_->addChild(burst);
    int presented = 0;
    for (int frame = 0; frame < 60; ++frame) {
        framed_->setPosition(60 + frame % 7, 60); // and something moving back and forth
        expectSamePicture("frame " + std::to_string(frame));
        presented += renderer_->presentedLastFrame();
    }
    EXPECT_GT(presented, 50);
}

// At the window's default size and at one of no round scale, every picture is stretched. Drawn
// again under the damage, or cut by an opaque picture over it, a stretched picture must give the
// very pixels of the whole, so a small change costs a small part of a frame, not the pictures
// it touches.
TEST(StretchedDamageTest, AStretchedSceneDrawnOnlyWhereItChangedLooksAsWholeFramesAndStaysSmall) {
    for (auto [width, height] : {std::pair{652, 870}, std::pair{517, 689}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        testing_support::EngineHarness harness;
        harness.setWindowSize(float(width), float(height));
        auto owned = testing_support::DamageCheckingRenderer::create(width, height);
        ASSERT_NE(owned, nullptr);
        testing_support::DamageCheckingRenderer* renderer = owned.get();
        eng::Director::instance().setRenderer(std::move(owned));
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        const float scale = float(width) / 768.0f; // the art is made for a 768-wide canvas
        auto place = [&](eng::Texture2D* texture, eng::Vec2 at, float stretch) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
            sprite->setPosition(at.x, at.y);
            sprite->setScale(stretch);
            scene->addChild(sprite);
            return sprite;
        };
        const float middleX = float(width) / 2, middleY = float(height) / 2;
        place(pictureOf(96, 128, 40), {middleX, middleY}, float(height) / 128.0f + 0.01f); // the background
        eng::Sprite* soft =
            place(pictureOf(150, 90, 200, 90), {middleX - 40.3f, middleY + 60.7f}, scale * 1.3f);
        eng::Sprite* mirrored = place(pictureOf(80, 60, 120, 60), {middleX + 90.2f, middleY - 70.6f}, scale);
        mirrored->setFlippedX(true);
        eng::Sprite* faded =
            place(pictureOf(120, 120, 160), {middleX + 20.4f, middleY + 10.2f}, scale * 1.7f);
        faded->setOpacity(150);
        faded->setColor({255, 200, 120});
        eng::Sprite* cover = place(pictureOf(70, 50, 30), {middleX + 35.5f, middleY + 5.5f}, scale * 1.1f);
        eng::Sprite* glow =
            place(pictureOf(40, 40, 90, 0), {middleX - 100.8f, middleY - 20.1f}, scale * 2.2f);
        glow->setBlendMode(eng::BlendMode::Additive);
        eng::Sprite* turned = place(pictureOf(60, 30, 220), {middleX - 60.1f, middleY - 150.3f}, scale);
        turned->setRotation(17);
        eng::Sprite* mover = place(pictureOf(12, 12, 250), {middleX - 30.0f, middleY + 30.0f}, scale * 1.5f);

        harness.frame();
        harness.frame();
        for (int frame = 0; frame < 24; ++frame) {
            // Small steps through the stretched pictures, not on whole pixels.
            mover->setPosition(middleX - 30.0f + float(frame) * 2.37f,
                               middleY + 30.0f + float(frame) * 1.13f);
            harness.frame();
            ASSERT_EQ(renderer->largestDifference(), 0) << "frame " << frame;
            EXPECT_LT(renderer->changesOnly().pixelsFilledLastFrame(),
                      0.05 * renderer->whole().pixelsFilledLastFrame())
                << "frame " << frame << ": a small move costs a small part of the frame";
        }
        // Changes of the stretched pictures themselves: each drawn again only in part of the frame.
        const std::function<void()> changes[] = {
            [&] { soft->setOpacity(200); },
            [&] {
                faded->setColor({90, 255, 255});
            },
            [&] { cover->setPosition(cover->getPositionX() + 0.6f, cover->getPosition().y); },
            [&] { glow->setScale(scale * 2.0f); },
            [&] { mirrored->setFlippedX(false); },
            [&] { turned->setRotation(23); },
        };
        for (size_t k = 0; k < std::size(changes); ++k) {
            changes[k]();
            harness.frame();
            EXPECT_EQ(renderer->largestDifference(), 0) << "change " << k;
            EXPECT_TRUE(renderer->presentedLastFrame());
        }
    }
}

// Letterboxed on a surface we can write, the frame is drawn straight into its box beside bars
// filled once; the damage is the box's, and the picture, bars and all, is still the whole frame's.
TEST(StretchedDamageTest, ALetterboxedFrameDrawnOnlyWhereItChangedLooksAsWholeFrames) {
    const int width = 300, height = 400;
    testing_support::EngineHarness harness;
    harness.setWindowSize(float(width), float(height));
    auto owned = testing_support::DamageCheckingRenderer::create(width + 100, height);
    ASSERT_NE(owned, nullptr);
    testing_support::DamageCheckingRenderer* renderer = owned.get();
    for (eng::SdlRenderer* each : {&renderer->changesOnly(), &renderer->whole()}) {
        each->setOutputSize(width, height);
        each->setViewport(50, 0, width, height, {0.8f, 0.7f, 0.9f, 1});
    }
    eng::Director::instance().setRenderer(std::move(owned));
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    auto place = [&](eng::Texture2D* texture, eng::Vec2 at, float stretch) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(at.x, at.y);
        sprite->setScale(stretch);
        scene->addChild(sprite);
        return sprite;
    };
    place(pictureOf(96, 128, 40), {150, 200}, 3.2f);
    place(pictureOf(150, 90, 200, 90), {120.3f, 260.7f}, 0.77f);
    eng::Sprite* mover = place(pictureOf(12, 12, 250), {100, 100}, 1.3f);
    harness.frame();
    for (int frame = 1; frame <= 12; ++frame) {
        mover->setPosition(100.0f + float(frame) * 2.6f, 100.0f + float(frame) * 1.9f);
        harness.frame();
        ASSERT_EQ(renderer->largestDifference(), 0) << "frame " << frame;
        EXPECT_TRUE(renderer->presentedLastFrame());
    }
}
