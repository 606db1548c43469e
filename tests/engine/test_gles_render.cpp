// The OpenGL ES 2 renderer against SDL's software renderer: the same scenes drawn by both, on an
// EGL context without a display, must look the same within a stated tolerance; and what a host
// needs of it beyond that (losing the context, off-screen pictures, letterboxing).
#include "EglContext.h"
#include "EngineHarness.h"
#include "PictureComparison.h"

#include "engine/GlesRenderer.h"
#include "engine/RenderTexture.h"
#include "engine/SdlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

using testing_support::differenceOf;
using testing_support::EglContext;
using testing_support::EngineTest;
using testing_support::isFlat;
using Difference = testing_support::PictureDifference;

namespace {

// Pictures with soft edges, holes and colour: a framed square with a half-transparent ring and a
// clear hole, and a smooth gradient (which shows the filtering).
eng::Texture2D* framedTexture(int w, int h, uint8_t red) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            p[0] = red;
            p[1] = uint8_t(x * 255 / std::max(1, w - 1));
            p[2] = uint8_t(y * 255 / std::max(1, h - 1));
            p[3] = edge < 3 ? 120 : (std::abs(x - w / 2) < w / 8 && std::abs(y - h / 2) < h / 8 ? 0 : 255);
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba), "framed");
}

eng::Texture2D* opaqueTexture(int w, int h, uint8_t blue) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t((x + y) * 255 / std::max(1, w + h - 2));
            p[1] = uint8_t(((x / 12 + y / 12) % 2) * 200);
            p[2] = blue;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba), "opaque");
}

// Opaque but for a clear band `border` texels wide all round.
eng::Texture2D* borderedTexture(int w, int h, int border) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const bool inside = std::min({x, y, w - 1 - x, h - 1 - y}) >= border;
            p[0] = 240, p[1] = uint8_t(100 + x % 100), p[2] = 40, p[3] = inside ? 255 : 0;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba), "bordered");
}

class GlesRenderTest : public EngineTest {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        context_ = EglContext::create(kWidth, kHeight, &why);
        if (!context_) {
            if (testing_support::eglRequired()) FAIL() << "no EGL context: " << why;
            GTEST_SKIP() << "no EGL context: " << why;
        }
        gles_ = eng::GlesRenderer::create(kWidth, kHeight);
        ASSERT_NE(gles_, nullptr);
        sdl_ = eng::SdlRenderer::createHeadless(kWidth, kHeight);
        ASSERT_NE(sdl_, nullptr);
        harness().setWindowSize(kWidth, kHeight);
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);
        harness().frame();
    }

    void TearDown() override {
        // The renderer's objects go before the context they live in.
        gles_.reset();
        sdl_.reset();
        context_.reset();
        EngineTest::TearDown();
    }

    eng::RgbaImage drawGles() {
        eng::Director::instance().drawScene(*gles_);
        return gles_->readPixels();
    }
    eng::RgbaImage drawSdl() {
        eng::Director::instance().drawScene(*sdl_);
        return sdl_->readPixels();
    }

    // Both renderers draw the running scene: the pictures must agree within the tolerance (and
    // must not be flat). Set DUMP_DIR to a folder to see both pictures.
    void expectSamePicture(const std::string& what, double meanTolerance, double farTolerance) {
        const eng::RgbaImage sdl = drawSdl();
        const eng::RgbaImage gles = drawGles();
        ASSERT_FALSE(isFlat(sdl)) << what << ": the scene shows nothing to compare";
        ASSERT_FALSE(isFlat(gles)) << what << ": OpenGL drew a flat picture";
        const Difference d = differenceOf(sdl, gles);
        if (const char* dump = std::getenv("DUMP_DIR")) {
            eng::writePngRgb(std::string(dump) + "/" + what + "-sdl.png", sdl.width, sdl.height, sdl.toRgb());
            eng::writePngRgb(std::string(dump) + "/" + what + "-gles.png", gles.width, gles.height,
                             gles.toRgb());
        }
        EXPECT_LE(d.meanPerChannel, meanTolerance) << what;
        EXPECT_LE(d.farFraction, farTolerance) << what;
        const testing_support::Shift shift = testing_support::bestShift(sdl, gles);
        EXPECT_LE(shift.largest(), 1) << what << ": moved by " << shift.dx << "," << shift.dy;
    }

    std::unique_ptr<EglContext> context_;
    std::unique_ptr<eng::GlesRenderer> gles_;
    std::unique_ptr<eng::SdlRenderer> sdl_;
    eng::Scene* scene_ = nullptr;
};

// A random stack of pictures and colour: framed and opaque pictures at their own size on whole
// pixels or not, shrunk, blown up, mirrored, turned, faded, tinted, added, partly off the window.
void buildRandomScene(eng::Scene* scene, std::mt19937& random, int w, int h) {
    auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    scene->addChild(eng::LayerColor::create({20, 40, 60}, 255));
    for (int i = 0; i < 16; ++i) {
        const int side = 16 + int(random() % 120);
        eng::Node* node = nullptr;
        if (random() % 7 == 0) {
            auto* layer =
                eng::LayerColor::create({uint8_t(random() % 256), 90, 200}, uint8_t(random() % 256));
            layer->setContentSize({float(side), float(side / 2)});
            layer->setPosition(between(-20, float(w)), between(-20, float(h)));
            node = layer;
        } else {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(
                random() % 3 ? framedTexture(side, side + int(random() % 30), uint8_t(random() % 256))
                             : opaqueTexture(side, side, uint8_t(random() % 256)));
            const int kind = int(random() % 4);
            if (kind == 0) {
                sprite->setAnchorPoint({0, 0});
                sprite->setPosition(float(int(between(-40, float(w)))), float(int(between(-40, float(h)))));
            } else {
                sprite->setPosition(between(-20, float(w) + 20), between(-20, float(h) + 20));
                sprite->setScale(between(0.4f, 2.5f) * (kind == 1 ? -1.0f : 1.0f), between(0.4f, 2.5f));
                if (kind == 2) sprite->setRotation(between(0, 360));
            }
            if (random() % 4 == 0) sprite->setOpacity(uint8_t(random() % 255));
            if (random() % 4 == 0) sprite->setColor({255, uint8_t(random() % 256), 128});
            if (random() % 6 == 0) sprite->setBlendMode(eng::BlendMode::Additive);
            node = sprite;
        }
        scene->addChild(node);
    }
}

} // namespace

TEST_F(GlesRenderTest, BlendingTintsAndOpacityComeOutAsSdlDrawsThem) {
    // One thing at a time, over a background that shows how each blends.
    struct Case {
        const char* what;
        std::function<void(eng::Sprite*)> set;
        bool opaquePicture;
    };
    const Case cases[] = {
        {"a picture with soft edges and a hole", [](eng::Sprite*) {}, false},
        {"half faded", [](eng::Sprite* s) { s->setOpacity(128); }, false},
        {"tinted",
         [](eng::Sprite* s) {
             s->setColor({255, 120, 40});
         },
         false},
        {"added", [](eng::Sprite* s) { s->setBlendMode(eng::BlendMode::Additive); }, false},
        {"added, faded and tinted",
         [](eng::Sprite* s) {
             s->setBlendMode(eng::BlendMode::Additive);
             s->setOpacity(90);
             s->setColor({100, 255, 200});
         },
         false},
        {"an opaque picture", [](eng::Sprite*) {}, true},
        {"an opaque picture faded", [](eng::Sprite* s) { s->setOpacity(100); }, true},
        {"turned, mirrored and scaled",
         [](eng::Sprite* s) {
             s->setRotation(33);
             s->setScale(-1.7f, 1.3f);
         },
         false},
        {"blown up (filtering)", [](eng::Sprite* s) { s->setScale(5.5f); }, false},
        {"shrunk (filtering)", [](eng::Sprite* s) { s->setScale(0.45f); }, true},
    };
    for (const Case& c : cases) {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().replaceScene(scene);
        harness().frame();
        auto* half = eng::LayerColor::create({200, 30, 90}, 255);
        half->setContentSize({kWidth / 2.0f, float(kHeight)});
        scene->addChild(eng::LayerColor::create({30, 90, 160}, 255));
        scene->addChild(half);
        eng::Sprite* sprite = eng::Sprite::createWithTexture(c.opaquePicture ? opaqueTexture(120, 100, 60)
                                                                             : framedTexture(120, 100, 230));
        sprite->setPosition(kWidth / 2.0f + 0.3f, kHeight / 2.0f + 0.6f);
        c.set(sprite);
        scene->addChild(sprite);
        // Measured: at most 1.1 apart on average and 0.3 % of pixels far apart (at the turned
        // picture's edges, where SDL's software rasteriser rounds differently).
        expectSamePicture(c.what, 2.5, 0.01);
    }
}

TEST_F(GlesRenderTest, RandomScenesLookTheSameOnBothRenderers) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().replaceScene(scene);
        harness().frame();
        buildRandomScene(scene, random, kWidth, kHeight);
        // Measured: 0.7 to 2.0 apart on average, 0.2 to 0.5 % of pixels far apart (both filter; the
        // software renderer puts a stretched picture on whole pixels). Sampled at the nearest texel
        // instead, as SDL's own stretch does, 1.5 to 4.3 and up to 1.7 %.
        expectSamePicture("seed " + std::to_string(seed), 3.0, 0.01);
    }
}

TEST_F(GlesRenderTest, WhatOpaquePicturesCoverIsLeftOutAndThePictureStaysTheSame) {
    scene_->addChild(eng::LayerColor::create({20, 40, 60}, 255));
    auto place = [&](eng::Texture2D* texture, eng::Vec2 at) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(at.x, at.y);
        scene_->addChild(sprite);
        return sprite;
    };
    // Four pictures (a draw call each), then a window-sized opaque picture over all of them, then
    // a picture clear at its rim over a fifth one that shows through that rim, and one on top.
    for (int i = 0; i < 4; ++i)
        place(opaqueTexture(30 + i, 30, uint8_t(i * 60)), {40.0f + 60 * i, 60});
    eng::Sprite* cover = place(opaqueTexture(64, 48, 90), {0, 0});
    cover->setAnchorPoint({0, 0});
    cover->setScale(kWidth / 64.0f, kHeight / 48.0f);
    place(opaqueTexture(20, 20, 250), {40, 40});  // under the clear rim: shows
    place(opaqueTexture(21, 21, 10), {160, 120}); // under the opaque middle: hidden
    eng::Sprite* framed = place(borderedTexture(40, 30, 4), {100, 100});
    framed->setAnchorPoint({0, 0});
    framed->setPosition(30, 30);
    framed->setScale(5); // the rim is 20 pixels wide: the picture at (40, 40) is in it
    place(opaqueTexture(10, 10, 128), {300, 220});
    // The layer, the four pictures and the one under the frame's middle are left out: the cover,
    // the picture under the rim, the frame and the one on top remain.
    expectSamePicture("pictures under opaque ones left out", 1.0, 0.002);
    EXPECT_EQ(gles_->drawCallsLastFrame(), 4);

    // Faded, the cover hides nothing; the frame's middle still hides the picture under it.
    cover->setOpacity(200);
    expectSamePicture("under a faded cover", 2.5, 0.002);
    EXPECT_EQ(gles_->drawCallsLastFrame(), 9);
}

TEST_F(GlesRenderTest, ABlendedPictureWithAnOpaqueMiddleLooksTheSameDrawnAsMiddleAndRim) {
    scene_->addChild(eng::LayerColor::create({20, 40, 60}, 255));
    eng::Sprite* picture = eng::Sprite::createWithTexture(borderedTexture(200, 160, 6));
    picture->setPosition(150.4f, 110.7f);
    picture->setScale(-1.2f, 1.1f); // mirrored, on no whole pixel
    scene_->addChild(picture);
    expectSamePicture("opaque middle unblended", 1.0, 0.002);
    EXPECT_EQ(gles_->drawCallsLastFrame(), 3) << "the layer, the middle, the rim";
}

TEST_F(GlesRenderTest, AfterTheContextIsLostTheNextFrameIsTheSame) {
    std::mt19937 random(7);
    buildRandomScene(scene_, random, kWidth, kHeight);
    const eng::RgbaImage before = drawGles();
    ASSERT_FALSE(isFlat(before));

    // The host's surface goes, with every texture and shader in it; a fresh context is current.
    std::string why;
    ASSERT_TRUE(context_->recreate(&why)) << why;
    ASSERT_TRUE(gles_->handleContextLoss());
    const eng::RgbaImage after = drawGles();
    EXPECT_FALSE(isFlat(after)) << "no picture may come back blank";
    const Difference d = differenceOf(before, after);
    EXPECT_EQ(d.meanPerChannel, 0) << "every picture uploaded again";

    // Twice over, and with the cache dropping every upload as the game does on a new surface.
    ASSERT_TRUE(context_->recreate(&why)) << why;
    ASSERT_TRUE(gles_->handleContextLoss());
    eng::TextureCache::instance().releaseAllRendererData();
    EXPECT_EQ(differenceOf(before, drawGles()).meanPerChannel, 0);
}

// Pictures from files keep no decoded copy once in the graphics memory; when the context goes
// with them, each is read again from its file and the frame is the same.
TEST_F(GlesRenderTest, AfterTheContextIsLostPicturesFromFilesAreReadAgain) {
    const std::string resources = testing_support::resourceDir();
    if (!std::filesystem::exists(resources + "/button_levelscreen.png")) GTEST_SKIP() << "no asset pack";
    eng::FileUtils::instance().setResourceRoot(resources);
    scene_->addChild(eng::LayerColor::create({30, 60, 90}, 255));
    std::vector<eng::Texture2D*> pictures;
    float x = 60;
    for (const char* file : {"bg_levelScreen.png", "button_levelscreen.png", "back.png"}) {
        eng::Sprite* sprite = eng::Sprite::create(file);
        ASSERT_NE(sprite->getTexture(), nullptr) << file;
        sprite->setPosition(x, 120);
        sprite->setScale(0.25f);
        scene_->addChild(sprite);
        pictures.push_back(sprite->getTexture());
        x += 100;
    }
    const eng::RgbaImage before = drawGles();
    ASSERT_FALSE(isFlat(before));
    for (eng::Texture2D* picture : pictures)
        EXPECT_FALSE(picture->holdsPixels()) << picture->name() << ": the graphics memory holds it";

    std::string why;
    ASSERT_TRUE(context_->recreate(&why)) << why;
    ASSERT_TRUE(gles_->handleContextLoss());
    EXPECT_EQ(differenceOf(before, drawGles()).meanPerChannel, 0) << "every picture read again and uploaded";
    for (eng::Texture2D* picture : pictures)
        EXPECT_FALSE(picture->holdsPixels()) << picture->name() << ": let go again after the new upload";
}

TEST_F(GlesRenderTest, OffScreenPicturesMatchTheScreenAndSaveThroughTheInstalledRenderer) {
    std::mt19937 random(3);
    buildRandomScene(scene_, random, kWidth, kHeight);
    const eng::RgbaImage screen = drawGles();
    std::string error;
    const eng::RgbaImage offscreen =
        gles_->renderNodeOffscreen(scene_, kWidth, kHeight, {0, 0, 0, 1}, &error);
    ASSERT_FALSE(offscreen.empty()) << error;
    EXPECT_LE(differenceOf(screen, offscreen).meanPerChannel, 0.01);
    // The screen's own picture is left as it was.
    EXPECT_EQ(differenceOf(screen, gles_->readPixels()).meanPerChannel, 0);

    // The share picture goes through whichever renderer the director has.
    eng::GlesRenderer* installed = gles_.get();
    eng::Director::instance().setRenderer(std::move(gles_));
    const std::string path = harness().writableDir() + "/share.png";
    ASSERT_TRUE(eng::renderNodeToPng(scene_, kWidth, kHeight, path, &error)) << error;
    EXPECT_FALSE(harness().loggedKey("render.picture-in-software"));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    eng::RgbaImage saved;
    ASSERT_TRUE(eng::decodePng(bytes, saved.width, saved.height, saved.pixels));
    EXPECT_LE(differenceOf(screen, saved).meanPerChannel, 0.5);
    EXPECT_LT(installed->drawCallsLastFrame(), 40);
    eng::Director::instance().setRenderer(nullptr);
}

TEST_F(GlesRenderTest, ALetterboxedSceneFillsItsRectangleAndClearsTheBars) {
    std::mt19937 random(5);
    buildRandomScene(scene_, random, kWidth, kHeight);
    const eng::RgbaImage full = drawSdl();
    // The same scene at half size in the middle of the surface, grey bars around it.
    const int x = kWidth / 4, y = kHeight / 4;
    gles_->setViewport(x, y, kWidth / 2, kHeight / 2, {0.5f, 0.5f, 0.5f, 1});
    const eng::RgbaImage inside = drawGles();
    ASSERT_EQ(inside.width, kWidth / 2);
    ASSERT_EQ(inside.height, kHeight / 2);
    // Shrink SDL's picture by two for the comparison.
    eng::RgbaImage shrunk{kWidth / 2, kHeight / 2, std::vector<uint8_t>(size_t(kWidth * kHeight), 0)};
    for (int row = 0; row < shrunk.height; ++row)
        for (int col = 0; col < shrunk.width; ++col)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += full.atTopLeft(col * 2 + k % 2, row * 2 + k / 2)[c];
                shrunk.pixels[(size_t(row) * size_t(shrunk.width) + size_t(col)) * 4 + size_t(c)] =
                    uint8_t(sum / 4);
            }
    const Difference d = differenceOf(shrunk, inside);
    EXPECT_LE(d.meanPerChannel, 6);
    EXPECT_LE(d.farFraction, 0.05);

    // The whole surface, as the letterboxed frame left it: bars all round.
    gles_->setViewport(0, 0, 0, 0);
    const eng::RgbaImage framebuffer = gles_->readPixels();
    for (eng::Vec2 bar : {eng::Vec2{2, 2}, eng::Vec2{kWidth - 3, kHeight / 2},
                          eng::Vec2{kWidth / 2, kHeight - 3}, eng::Vec2{float(x - 1), float(y + 10)}})
        EXPECT_NEAR(framebuffer.atWindow(int(bar.x), int(bar.y))[0], 128, 1) << bar.x << "," << bar.y;
}

namespace {

// A colour target of the test's size to draw into, as a host's buffers would be.
struct FrameBuffer {
    GLuint texture = 0, framebuffer = 0;
    FrameBuffer(int w, int h) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    ~FrameBuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }
};

int largestDifference(const eng::RgbaImage& a, const eng::RgbaImage& b) {
    if (a.pixels.size() != b.pixels.size() || a.empty()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

} // namespace

TEST_F(GlesRenderTest, DrawnOnlyWhereItChangedIntoBuffersOfEveryAgeTheFrameIsTheWholeFrame) {
    // A host whose surface has two buffers shown in turn, each holding the frame of two frames
    // ago (EGL's buffer age 2): only what changed over both frames is drawn again. Random changes
    // to a random scene, each frame compared with a whole frame drawn by a second renderer.
    std::mt19937 random(7);
    buildRandomScene(scene_, random, kWidth, kHeight);
    auto whole = eng::GlesRenderer::create(kWidth, kHeight);
    ASSERT_NE(whole, nullptr);
    gles_->setDrawsOnlyChanges(true);
    const FrameBuffer buffers[2] = {{kWidth, kHeight}, {kWidth, kHeight}};
    const FrameBuffer reference(kWidth, kHeight);
    auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    int presented = 0, still = 0;
    for (int frame = 0; frame < 80; ++frame) {
        const std::vector<eng::Node*> nodes(scene_->getChildren().begin(), scene_->getChildren().end());
        eng::Node* node = nodes[random() % nodes.size()];
        switch (frame % 8) {
        case 0:
            node->setPosition(between(0, kWidth), between(0, kHeight));
            break;
        case 1:
            node->setColor({uint8_t(random() % 256), 200, 90});
            break;
        case 2:
            node->setOpacity(uint8_t(random() % 256));
            break;
        case 3:
            node->setVisible(!node->isVisible());
            break;
        case 4:
            node->setRotation(between(0, 360));
            break;
        case 5:
            break; // nothing changes
        case 6:
            if (nodes.size() > 4) node->removeFromParent();
            break;
        case 7:
            scene_->reorderChild(node, int(random() % 5) - 2);
            break;
        }
        buffers[frame % 2].bind();
        gles_->setSurfaceAge(frame < 2 ? 0 : 2);
        const eng::RgbaImage drawn = drawGles();
        presented += gles_->presentedLastFrame();
        still += frame % 8 == 5;
        reference.bind();
        eng::Director::instance().drawScene(*whole);
        const eng::RgbaImage expected = whole->readPixels();
        ASSERT_EQ(largestDifference(drawn, expected), 0) << "frame " << frame;
    }
    EXPECT_GT(presented, 60);

    // Two frames without change: the second has nothing to draw, nor does any after it.
    for (int frame = 80; frame < 84; ++frame) {
        buffers[frame % 2].bind();
        gles_->setSurfaceAge(2);
        drawGles();
        EXPECT_EQ(gles_->presentedLastFrame(), frame == 80) << "frame " << frame;
    }
    EXPECT_GT(still, 0);
    whole.reset();
}
