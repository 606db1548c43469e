// Drawing: scenes drawn headless on SDL's software renderer, checked pixel by pixel against where
// the scene graph says things are; off-screen pictures saved as RGB PNG files.
#include "EngineHarness.h"

#include "engine/RenderTexture.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

using testing_support::EngineTest;

namespace {

struct Rgb {
    int r, g, b;
};

// A picture whose left half is `left` and right half `right`, opaque.
eng::Texture2D* twoColourTexture(int w, int h, Rgb left, Rgb right) {
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = x < w / 2 ? left : right;
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba), "two-colour");
}

eng::Texture2D* solidTexture(int w, int h, Rgb c) {
    return twoColourTexture(w, h, c, c);
}

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        harness().setWindowSize(kWidth, kHeight);
        auto renderer = eng::SdlRenderer::createHeadless(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        renderer_ = renderer.get();
        eng::Director::instance().setRenderer(std::move(renderer));
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);
    }

    // Draws one frame and reads it back.
    eng::RgbaImage drawFrame() {
        harness().frame();
        return renderer_->readPixels();
    }

    static void expectColour(const eng::RgbaImage& image, eng::Vec2 windowPoint, Rgb want, const char* what,
                             int tolerance = 3) {
        int x = int(windowPoint.x), y = int(windowPoint.y);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << what;
        const uint8_t* p = image.atWindow(x, y);
        EXPECT_NEAR(p[0], want.r, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], want.g, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], want.b, tolerance) << what << " at " << x << "," << y;
    }

    static int countPixels(const eng::RgbaImage& image, Rgb colour, int tolerance = 3) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.atTopLeft(x, y);
                if (std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
                    std::abs(p[2] - colour.b) <= tolerance)
                    ++count;
            }
        return count;
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 160;
    eng::SdlRenderer* renderer_ = nullptr;
    eng::Scene* scene_ = nullptr;
};

} // namespace

TEST_F(RenderTest, RotatedScaledTintedHalfTransparentSpriteLandsWhereItsTransformSays) {
    scene_->addChild(eng::LayerColor::create({0, 0, 255}, 255));
    // A parent squashed along x, and under it a sprite turned a quarter clockwise and shifted:
    // the sprite's picture ends up sheared into window space by both transforms together.
    eng::Node* parent = eng::Node::create();
    parent->setPosition(90, 70);
    parent->setScale(2.0f, 1.0f);
    scene_->addChild(parent);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(twoColourTexture(20, 10, {255, 0, 0}, {0, 255, 0}));
    sprite->setRotation(90);
    sprite->setPosition(5, 10);
    sprite->setColor({255, 128, 255});
    sprite->setOpacity(128);
    parent->addChild(sprite);

    eng::RgbaImage image = drawFrame();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const float a = 128.0f / 255.0f;
    // Red half tinted (r stays), blended half over blue; green half tinted to 128, blended likewise.
    Rgb redOverBlue{int(255 * a + 0.5f), 0, int(255 * (1 - a) + 0.5f)};
    Rgb greenOverBlue{0, int(128 * a + 0.5f), int(255 * (1 - a) + 0.5f)};
    expectColour(image, sprite->convertToWorldSpace({5, 5}), redOverBlue, "red half");
    expectColour(image, sprite->convertToWorldSpace({15, 5}), greenOverBlue, "green half");
    expectColour(image, sprite->convertToWorldSpace({5, 14}), {0, 0, 255}, "just past the top edge");
    expectColour(image, sprite->convertToWorldSpace({-4, 5}), {0, 0, 255}, "just past the left edge");
    // Its area on screen: 20 x 10 pixels, turned, then doubled along one axis.
    int covered = countPixels(image, redOverBlue, 4) + countPixels(image, greenOverBlue, 4);
    EXPECT_NEAR(covered, 400, 40);
    // The picture's left (red) half is at the top on screen: clockwise turns +x downwards.
    eng::Vec2 red = sprite->convertToWorldSpace({5, 5}), green = sprite->convertToWorldSpace({15, 5});
    EXPECT_GT(red.y, green.y);
}

TEST_F(RenderTest, ZOrderDecidesWhatIsOnTopAndHiddenNodesDrawNothing) {
    auto square = [&](Rgb c, int z) {
        eng::Sprite* s = eng::Sprite::createWithTexture(solidTexture(40, 40, c));
        s->setPosition(100, 80);
        scene_->addChild(s, z);
        return s;
    };
    square({255, 0, 0}, 5);
    eng::Sprite* green = square({0, 255, 0}, -1); // added later, but lower z
    eng::Sprite* blue = square({0, 0, 255}, 5);   // same z as red: insertion order puts it on top
    EXPECT_EQ(drawFrame().atWindow(100, 80)[2], 255);

    blue->setVisible(false);
    expectColour(drawFrame(), {100, 80}, {255, 0, 0}, "red on top once blue is hidden");

    green->setZOrder(10);
    expectColour(drawFrame(), {100, 80}, {0, 255, 0}, "green raised above the rest");

    // Children with negative z draw behind their parent, the others in front.
    eng::Sprite* parent = eng::Sprite::createWithTexture(solidTexture(20, 20, {255, 255, 0}));
    parent->setPosition(40, 40);
    scene_->addChild(parent, 20);
    eng::Sprite* behind = eng::Sprite::createWithTexture(solidTexture(40, 40, {255, 0, 255}));
    behind->setPosition(10, 10);
    parent->addChild(behind, -1);
    eng::Sprite* front = eng::Sprite::createWithTexture(solidTexture(4, 4, {0, 255, 255}));
    front->setPosition(10, 10);
    parent->addChild(front, 1);
    eng::RgbaImage image = drawFrame();
    expectColour(image, {40, 40}, {0, 255, 255}, "child in front of its parent");
    expectColour(image, {45, 45}, {255, 255, 0}, "parent in front of its negative-z child");
    expectColour(image, {25, 25}, {255, 0, 255}, "negative-z child where the parent is not");
}

TEST_F(RenderTest, FlippedSpritesMirrorTheirPicture) {
    eng::Sprite* sprite = eng::Sprite::createWithTexture(twoColourTexture(40, 20, {255, 0, 0}, {0, 255, 0}));
    sprite->setPosition(100, 80);
    scene_->addChild(sprite);
    eng::RgbaImage image = drawFrame();
    expectColour(image, {90, 80}, {255, 0, 0}, "left half");
    expectColour(image, {110, 80}, {0, 255, 0}, "right half");
    sprite->setFlippedX(true);
    image = drawFrame();
    expectColour(image, {90, 80}, {0, 255, 0}, "left half, flipped");
    expectColour(image, {110, 80}, {255, 0, 0}, "right half, flipped");
    sprite->setScaleX(-1); // mirrored by its transform as well: the two cancel out
    image = drawFrame();
    expectColour(image, {90, 80}, {255, 0, 0}, "left half, flipped and mirrored");
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    sprite->setScale(1, -1);
    image = drawFrame();
    expectColour(image, {90, 80}, {255, 0, 0}, "flipped and mirrored upside down");
    expectColour(image, {110, 80}, {0, 255, 0}, "flipped and mirrored upside down");
}

// A picture turned a quarter at its own size puts every texel's centre on a pixel's centre, so
// the filtered drawing must give each pixel exactly one texel, as the upright picture beside it
// shows them: a sampling point off by part of a texel blends neighbours that differ by 40 levels.
TEST_F(RenderTest, APictureTurnedAQuarterAtItsOwnSizeShowsEachTexelOnItsPixel) {
    constexpr int kSide = 6;
    std::vector<uint8_t> rgba(size_t(kSide * kSide * 4));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &rgba[size_t((y * kSide + x) * 4)];
            p[0] = uint8_t(20 + 40 * x), p[1] = uint8_t(20 + 40 * y), p[2] = uint8_t(120), p[3] = 255;
        }
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(kSide, kSide, std::move(rgba), "texels");
    const eng::Vec2 upright{40, 60}, turned{100, 60}; // centres: the corners fall on whole pixels
    for (const eng::Vec2 at : {upright, turned}) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        if (at == turned) sprite->setRotation(90);
        scene_->addChild(sprite);
    }
    eng::RgbaImage image = drawFrame();
    // The turned pixel (dx, dy) from the corner shows the upright one a quarter turn away, one way
    // or the other.
    auto mismatches = [&](bool clockwise) {
        int count = 0;
        for (int dy = 0; dy < kSide; ++dy)
            for (int dx = 0; dx < kSide; ++dx) {
                const int sx = clockwise ? kSide - 1 - dy : dy, sy = clockwise ? dx : kSide - 1 - dx;
                const uint8_t* got =
                    image.atWindow(int(turned.x) - kSide / 2 + dx, int(turned.y) - kSide / 2 + dy);
                const uint8_t* want =
                    image.atWindow(int(upright.x) - kSide / 2 + sx, int(upright.y) - kSide / 2 + sy);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(got[c] - want[c]) > 2) {
                        ++count;
                        break;
                    }
            }
        return count;
    };
    EXPECT_EQ(std::min(mismatches(true), mismatches(false)), 0)
        << "the turned picture's pixels are not its texels (" << mismatches(true) << " / "
        << mismatches(false) << " of " << kSide * kSide << " off)";
}

TEST_F(RenderTest, PictureTransparencyAndAdditiveBlending) {
    scene_->addChild(eng::LayerColor::create({100, 100, 100}, 255));
    // A picture transparent on its left half.
    std::vector<uint8_t> rgba(size_t(20 * 20 * 4), 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            rgba[size_t((y * 20 + x) * 4 + 3)] = 0;
    eng::Sprite* holed = eng::Sprite::createWithTexture(eng::Texture2D::createWithPixels(20, 20, rgba));
    holed->setPosition(50, 50);
    scene_->addChild(holed);
    eng::Sprite* glow = eng::Sprite::createWithTexture(solidTexture(20, 20, {100, 50, 0}));
    glow->setBlendMode(eng::BlendMode::Additive);
    glow->setPosition(150, 50);
    scene_->addChild(glow);
    // Turned, a picture goes through the software renderer's own blitter: it still adds.
    eng::Sprite* turnedGlow = eng::Sprite::createWithTexture(solidTexture(20, 20, {100, 50, 0}));
    turnedGlow->setBlendMode(eng::BlendMode::Additive);
    turnedGlow->setPosition(150, 120);
    turnedGlow->setRotation(30);
    scene_->addChild(turnedGlow);
    eng::RgbaImage image = drawFrame();
    expectColour(image, {45, 50}, {100, 100, 100}, "transparent half shows the background");
    expectColour(image, {55, 50}, {255, 255, 255}, "opaque half");
    expectColour(image, {150, 50}, {200, 150, 100}, "additive adds to the background");
    expectColour(image, {150, 120}, {200, 150, 100}, "a turned additive picture adds as well");
}

TEST_F(RenderTest, OpaquePicturesCoverWhatIsUnderThemAndStillBlendWhenFaded) {
    // Opaque pictures at full opacity are drawn without blending; the same picture faded, in the
    // same batch, and a picture with a single clear pixel must still blend.
    scene_->addChild(eng::LayerColor::create({0, 0, 200}, 255));
    eng::Texture2D* red = solidTexture(20, 20, {255, 0, 0});
    eng::Sprite* full = eng::Sprite::createWithTexture(red);
    full->setPosition(40, 80);
    scene_->addChild(full);
    eng::Sprite* faded = eng::Sprite::createWithTexture(red);
    faded->setPosition(80, 80);
    faded->setOpacity(128);
    scene_->addChild(faded);
    std::vector<uint8_t> rgba(size_t(20 * 20 * 4), 255);
    rgba[size_t((10 * 20 + 10) * 4 + 3)] = 0; // the centre pixel is clear
    eng::Sprite* pinhole = eng::Sprite::createWithTexture(eng::Texture2D::createWithPixels(20, 20, rgba));
    pinhole->setPosition(140.5f, 80.5f);
    scene_->addChild(pinhole);
    ASSERT_TRUE(red->isOpaque());
    ASSERT_FALSE(pinhole->getTexture()->isOpaque());

    eng::RgbaImage image = drawFrame();
    expectColour(image, {40, 80}, {255, 0, 0}, "opaque at full opacity");
    expectColour(image, {80, 80}, {128, 0, 100}, "the same picture faded", 4);
    expectColour(image, {135, 80}, {255, 255, 255}, "the pinhole picture");
    expectColour(image, {140, 80}, {0, 0, 200}, "through the pinhole");
}

TEST_F(RenderTest, FrameAnimationsShowTheirFramesOnScreen) {
    eng::Sprite* sprite = eng::Sprite::createWithTexture(solidTexture(20, 20, {255, 0, 0}));
    sprite->setPosition(100, 80);
    scene_->addChild(sprite);
    std::vector<eng::Texture2D*> frames{solidTexture(20, 20, {0, 255, 0}), solidTexture(20, 20, {0, 0, 255})};
    sprite->runAction(eng::Animate::create(eng::Animation::create(frames, 0.5)));
    expectColour(drawFrame(), {100, 80}, {0, 255, 0}, "first frame");
    harness().advance(0.5);
    expectColour(drawFrame(), {100, 80}, {0, 0, 255}, "second frame");
}

TEST_F(RenderTest, PicturesUploadOnceAndSurviveALostRenderer) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    std::vector<uint8_t> rgb(size_t(8 * 8 * 3), 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i + 1] = 255;
    ASSERT_TRUE(eng::writePngRgb(harness().writableDir() + "/green.png", 8, 8, rgb));
    eng::Sprite* sprite = eng::Sprite::create("green.png");
    sprite->setPosition(100, 80);
    scene_->addChild(sprite);
    expectColour(drawFrame(), {100, 80}, {0, 255, 0}, "the picture file, decoded on first draw");
    void* uploaded = sprite->getTexture()->rendererData(renderer_);
    ASSERT_NE(uploaded, nullptr);
    drawFrame();
    EXPECT_EQ(sprite->getTexture()->rendererData(renderer_), uploaded) << "uploaded once, then reused";

    // The graphics context goes away: a new renderer uploads the picture again.
    auto replacement = eng::SdlRenderer::createHeadless(kWidth, kHeight);
    renderer_ = replacement.get();
    eng::Director::instance().setRenderer(std::move(replacement));
    EXPECT_FALSE(sprite->getTexture()->hasRendererData()) << "a dead renderer's data is not kept";
    expectColour(drawFrame(), {100, 80}, {0, 255, 0}, "drawn by the new renderer");
    eng::TextureCache::instance().releaseAllRendererData();
    expectColour(drawFrame(), {100, 80}, {0, 255, 0}, "after the cache dropped the uploads");
}

// A picture from a file is held once, by the renderer: its decoded copy goes at the upload, what
// the renderers ask of its pixels later (opacity, opaque middle) is known without them, and when
// the upload goes too the picture is read again from its file and drawn the same. A picture made
// in memory has nothing to be read again from and keeps its pixels.
TEST_F(RenderTest, PicturesFromFilesKeepNoDecodedCopyOnceUploadedAndDrawTheSameAfter) {
    const std::string resources = testing_support::resourceDir();
    if (!std::filesystem::exists(resources + "/button_levelscreen.png")) GTEST_SKIP() << "no asset pack";
    eng::FileUtils::instance().setResourceRoot(resources);
    scene_->addChild(eng::LayerColor::create({30, 60, 90}, 255));
    const struct {
        const char* what;
        eng::Texture2D* texture;
        bool fromFile;
    } cases[] = {
        {"a game picture with soft edges", eng::TextureCache::instance().addImage("button_levelscreen.png"),
         true},
        {"an opaque game picture", eng::TextureCache::instance().addImage("bg_levelScreen.png"), true},
        {"a picture made in memory", twoColourTexture(30, 20, {255, 0, 0}, {0, 255, 0}), false},
    };
    float x = 40;
    for (const auto& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.what;
        eng::Sprite* sprite = eng::Sprite::createWithTexture(c.texture);
        sprite->setPosition(x, 80);
        sprite->setScale(0.2f);
        scene_->addChild(sprite);
        x += 60;
    }
    const eng::RgbaImage first = drawFrame();
    for (const auto& c : cases) {
        ASSERT_NE(c.texture->rendererData(renderer_), nullptr) << c.what;
        EXPECT_EQ(c.texture->holdsPixels(), !c.fromFile) << c.what;
        const bool opaque = c.texture->isOpaque();
        const eng::TexelRect core = c.texture->opaqueCore();
        EXPECT_EQ(c.texture->holdsPixels(), !c.fromFile) << c.what << ": opacity is known without decoding";
        EXPECT_EQ(opaque, core.area() == c.texture->pixelsWide() * long(c.texture->pixelsHigh())) << c.what;
    }
    EXPECT_EQ(drawFrame().pixels, first.pixels) << "drawn from the uploads alone";

    // The uploads go (a device reset): each picture uploads again from what it can be read from.
    renderer_->releaseUploadedTextures();
    EXPECT_EQ(drawFrame().pixels, first.pixels) << "the same frame, the files read again";
    for (const auto& c : cases) {
        EXPECT_NE(c.texture->rendererData(renderer_), nullptr) << c.what;
        EXPECT_EQ(c.texture->holdsPixels(), !c.fromFile) << c.what;
    }
    // What reads the pixels themselves still gets them.
    EXPECT_EQ(cases[0].texture->pixels().size(),
              size_t(cases[0].texture->pixelsWide()) * size_t(cases[0].texture->pixelsHigh()) * 4);
}

// ---- Off-screen pictures

namespace {

bool pngIsRgbWithoutAlpha(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> header(26);
    in.read(reinterpret_cast<char*>(header.data()), 26);
    return in && header[25] == 2; // IHDR colour type 2: RGB, no alpha
}

eng::RgbaImage decodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    eng::RgbaImage image;
    EXPECT_TRUE(eng::decodePng(bytes, image.width, image.height, image.pixels)) << path;
    return image;
}

void buildPictureScene(eng::Scene* scene) {
    scene->addChild(eng::LayerColor::create({0, 0, 255}, 255));
    eng::Sprite* sprite = eng::Sprite::createWithTexture(twoColourTexture(40, 20, {255, 0, 0}, {0, 255, 0}));
    sprite->setPosition(60, 30);
    sprite->setOpacity(128); // the picture keeps no alpha: what is seen is the blend
    scene->addChild(sprite);
}

} // namespace

TEST_F(EngineTest, RenderToPngWithoutAnyRendererSavesTheSceneAsRgb) {
    harness().setWindowSize(120, 90);
    eng::Scene* scene = eng::Scene::create();
    buildPictureScene(scene);
    eng::Director::instance().runWithScene(scene);
    ASSERT_EQ(eng::Director::instance().renderer(), nullptr);
    const std::string path = harness().writableDir() + "/Image_Save.png";
    std::ofstream(path) << "an older picture";

    std::string error;
    ASSERT_TRUE(eng::renderNodeToPng(scene, 120, 90, path, &error)) << error;
    EXPECT_TRUE(pngIsRgbWithoutAlpha(path));
    eng::RgbaImage image = decodeFile(path);
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 90);
    const uint8_t* red = image.atWindow(50, 30);
    EXPECT_NEAR(red[0], 128, 3);
    EXPECT_NEAR(red[2], 127, 3);
    const uint8_t* green = image.atWindow(70, 30);
    EXPECT_NEAR(green[1], 128, 3);
    const uint8_t* background = image.atWindow(110, 80);
    EXPECT_EQ(background[2], 255);
    EXPECT_EQ(background[3], 255) << "opaque everywhere";
}

TEST_F(RenderTest, RenderToPngOnTheInstalledRendererMatchesTheScreen) {
    buildPictureScene(scene_);
    eng::RgbaImage screen = drawFrame();
    const std::string path = harness().writableDir() + "/shot.png";
    std::string error;
    ASSERT_TRUE(eng::renderNodeToPng(scene_, kWidth, kHeight, path, &error)) << error;
    eng::RgbaImage saved = decodeFile(path);
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    EXPECT_EQ(saved.pixels, screen.pixels);
    expectColour(drawFrame(), {50, 30}, {128, 0, 127}, "the screen after drawing off-screen");

    // A node below the scene is drawn where it is on screen, alone.
    eng::Node* holder = eng::Node::create();
    holder->setPosition(30, 20);
    scene_->addChild(holder);
    eng::Sprite* marker = eng::Sprite::createWithTexture(solidTexture(10, 10, {255, 255, 0}));
    marker->setPosition(10, 10);
    holder->addChild(marker);
    ASSERT_TRUE(eng::renderNodeToPng(holder, kWidth, kHeight, path, &error)) << error;
    saved = decodeFile(path);
    expectColour(saved, {40, 30}, {255, 255, 0}, "the node in its screen place");
    expectColour(saved, {100, 100}, {0, 0, 0}, "nothing else");
}

TEST_F(RenderTest, FramesDrawnAtAReducedResolutionShowTheSameSceneStretched) {
    scene_->addChild(eng::LayerColor::create({0, 0, 255}, 255));
    eng::Sprite* square = eng::Sprite::createWithTexture(solidTexture(40, 40, {255, 0, 0}));
    square->setPosition(60, 80);
    scene_->addChild(square);
    eng::Sprite* turned =
        eng::Sprite::createWithTexture(twoColourTexture(40, 20, {255, 255, 0}, {0, 255, 0}));
    turned->setPosition(150, 60);
    turned->setRotation(90);
    scene_->addChild(turned);
    const eng::RgbaImage sharp = drawFrame();

    renderer_->setRenderResolution(kWidth / 2, kHeight / 2);
    eng::RgbaImage image = drawFrame();
    EXPECT_EQ(renderer_->drawnSizeLastFrame().width, kWidth / 2);
    EXPECT_EQ(renderer_->drawnSizeLastFrame().height, kHeight / 2);
    ASSERT_EQ(image.width, kWidth) << "the window still gets a full-size picture";
    ASSERT_EQ(image.height, kHeight);
    expectColour(image, {60, 80}, {255, 0, 0}, "the square, stretched back into place");
    expectColour(image, {60, 105}, {0, 0, 255}, "above the square");
    expectColour(image, {150, 70}, {255, 255, 0}, "the turned picture's first half, on top");
    expectColour(image, {150, 50}, {0, 255, 0}, "the turned picture's second half");
    // The square covers what it did at full size: its edges are softer, not moved.
    auto redderThanBlueOnTheLeft = [](const eng::RgbaImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width / 2; ++x)
                count += picture.atTopLeft(x, y)[0] > picture.atTopLeft(x, y)[2];
        return count;
    };
    EXPECT_NEAR(redderThanBlueOnTheLeft(image), redderThanBlueOnTheLeft(sharp), 80);

    // The picture the player shares is drawn at full size whatever the frames are drawn at.
    const std::string path = harness().writableDir() + "/shot.png";
    std::string error;
    ASSERT_TRUE(eng::renderNodeToPng(scene_, kWidth, kHeight, path, &error)) << error;
    // The frames draw turned pictures with a blitter of their own and the off-screen picture with
    // SDL's triangles, whose edges may fall a pixel apart: every pixel away from the turned
    // picture is the frame's own, and the turned picture is there, in its colours.
    const eng::RgbaImage shared = decodeFile(path);
    ASSERT_EQ(shared.pixels.size(), sharp.pixels.size());
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool nearTurned = x >= 128 && x < 172 && y >= 28 && y < 92; // window y, up
            if (!nearTurned &&
                !std::equal(shared.atWindow(x, y), shared.atWindow(x, y) + 4, sharp.atWindow(x, y)))
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "the share picture is drawn at full size";
    expectColour(shared, {150, 70}, {255, 255, 0}, "the turned picture's first half, shared");
    expectColour(shared, {150, 50}, {0, 255, 0}, "the turned picture's second half, shared");
    expectColour(drawFrame(), {60, 80}, {255, 0, 0}, "the next frame, reduced again");
    EXPECT_EQ(renderer_->drawnSizeLastFrame().width, kWidth / 2);

    // A lost graphics context takes the reduced frame with it; the next frame makes a new one.
    renderer_->releaseUploadedTextures();
    expectColour(drawFrame(), {60, 80}, {255, 0, 0}, "after the context was lost");

    // A cap the window does not exceed, or none, draws every pixel.
    for (auto [w, h] : {std::pair{kWidth, kHeight}, std::pair{4000, 4000}, std::pair{0, 0}}) {
        renderer_->setRenderResolution(w, h);
        EXPECT_EQ(drawFrame().pixels, sharp.pixels) << w << " x " << h;
        EXPECT_EQ(renderer_->drawnSizeLastFrame().width, kWidth);
    }
}

namespace {

// A picture with a clear border, a half-clear ring inside it and an opaque middle whose colour
// changes from texel to texel, so that a picture drawn from the wrong texels shows.
eng::Texture2D* framedTexture(int w, int h, int border = 6, int ring = 3) {
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 5), p[2] = uint8_t(90 + (x + y) % 60);
            p[3] = edge < border ? 0 : edge < border + ring ? 128 : 255;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba), "framed");
}

int largestDifference(const eng::RgbaImage& a, const eng::RgbaImage& b) {
    if (a.pixels.size() != b.pixels.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

} // namespace

TEST_F(EngineTest, TheOpaqueCoreIsTheLargestUprightRectangleOfFullyOpaqueTexels) {
    struct Case {
        const char* what;
        int w, h;
        std::function<uint8_t(int x, int y)> alpha;
        eng::TexelRect core;
    };
    const Case cases[] = {
        {"opaque", 12, 9, [](int, int) { return uint8_t(255); }, {0, 0, 12, 9}},
        {"clear", 12, 9, [](int, int) { return uint8_t(0); }, {}},
        {"almost opaque everywhere", 6, 6, [](int, int) { return uint8_t(254); }, {}},
        {"framed",
         20,
         16,
         [](int x, int y) { return uint8_t(x >= 3 && x < 17 && y >= 2 && y < 14 ? 255 : 0); },
         {3, 2, 14, 12}},
        {"one clear texel in the middle",
         10,
         10,
         [](int x, int y) { return uint8_t(x == 5 && y == 5 ? 0 : 255); },
         {0, 0, 10, 5}},
        {"an L: the long arm wins",
         10,
         10,
         [](int x, int y) { return uint8_t(x < 3 || y >= 8 ? 255 : 0); },
         {0, 0, 3, 10}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba(size_t(c.w * c.h * 4), 200);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                rgba[size_t((y * c.w + x) * 4 + 3)] = c.alpha(x, y);
        eng::Texture2D* texture = eng::Texture2D::createWithPixels(c.w, c.h, std::move(rgba));
        const eng::TexelRect core = texture->opaqueCore();
        EXPECT_EQ(core.area(), c.core.area()) << c.what;
        if (!c.core.empty()) {
            EXPECT_EQ(core.x, c.core.x) << c.what;
            EXPECT_EQ(core.y, c.core.y) << c.what;
            EXPECT_EQ(core.width, c.core.width) << c.what;
        }
    }
}

TEST_F(RenderTest, PixelsHiddenUnderOpaquePicturesAreLeftOutAndThePictureStaysTheSame) {
    // Something under a picture's opaque middle, and the picture on whole pixels at its own size:
    // what is under the middle is not drawn, the middle is not blended, and the frame shows
    // exactly what it shows with every pixel drawn.
    scene_->addChild(eng::LayerColor::create({30, 60, 90}, 255));
    eng::Sprite* under = eng::Sprite::createWithTexture(solidTexture(60, 50, {255, 0, 0}));
    under->setPosition(100, 80);
    scene_->addChild(under);
    eng::Sprite* turnedUnder = eng::Sprite::createWithTexture(solidTexture(20, 20, {0, 255, 0}));
    turnedUnder->setPosition(100, 80);
    turnedUnder->setRotation(30);
    scene_->addChild(turnedUnder);
    eng::Sprite* framed = eng::Sprite::createWithTexture(framedTexture(180, 150));
    framed->setPosition(100, 80);
    scene_->addChild(framed);
    eng::Sprite* glow = eng::Sprite::createWithTexture(solidTexture(30, 30, {60, 60, 0}));
    glow->setBlendMode(eng::BlendMode::Additive);
    glow->setPosition(100, 80);
    scene_->addChild(glow);

    renderer_->setSkipsHiddenPixels(false);
    const eng::RgbaImage everything = drawFrame();
    const double filledEverything = renderer_->pixelsFilledLastFrame();
    renderer_->setSkipsHiddenPixels(true);
    const eng::RgbaImage skipped = drawFrame();
    EXPECT_EQ(largestDifference(everything, skipped), 0);
    // The middle (162 x 132 less a texel each side) hides the red and green pictures, and the
    // layer behind it; only the picture's rim and the additive glow still blend.
    EXPECT_NEAR(renderer_->pixelsFilledLastFrame(), filledEverything - 60 * 50 - 20 * 20 - 160 * 130, 50);
    EXPECT_NEAR(renderer_->pixelsBlendedLastFrame(), 180 * 150 - 160 * 130 + 30 * 30, 50);

    // Faded, nothing is hidden by it any more, and still the picture is the same.
    framed->setOpacity(200);
    renderer_->setSkipsHiddenPixels(false);
    const eng::RgbaImage faded = drawFrame();
    renderer_->setSkipsHiddenPixels(true);
    EXPECT_EQ(largestDifference(faded, drawFrame()), 0);
    // (The red picture, opaque, still hides the layer behind it.)
    EXPECT_NEAR(renderer_->pixelsFilledLastFrame(), 200 * 160 + 20 * 20 + 180 * 150 + 30 * 30, 50);
}

namespace {

// Random stacks of framed and plain pictures, at their own size on whole pixels or not, shrunk,
// blown up, mirrored, turned, faded, tinted, partly off the window, drawn by `renderer` with and
// without leaving hidden pixels out: the largest difference between the two frames.
int differenceLeavingHiddenPixelsOut(testing_support::EngineHarness& harness, eng::SdlRenderer* renderer,
                                     std::mt19937& random, int w, int h) {
    auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().replaceScene(scene);
    scene->addChild(eng::LayerColor::create({20, 40, 60}, 255));
    for (int i = 0; i < 14; ++i) {
        const int side = 20 + int(random() % 140);
        eng::Sprite* sprite = eng::Sprite::createWithTexture(
            random() % 3 ? framedTexture(side, side + int(random() % 30), 1 + int(random() % 6))
                         : solidTexture(side, side, {int(random() % 256), 100, 50}));
        const int kind = int(random() % 4);
        if (kind == 0) { // its own size, whole pixels
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(float(int(between(-40, float(w)))), float(int(between(-40, float(h)))));
        } else {
            sprite->setPosition(between(-20, float(w) + 20), between(-20, float(h) + 20));
            sprite->setScale(between(0.3f, 3.0f) * (kind == 1 ? -1.0f : 1.0f), between(0.3f, 3.0f));
            if (kind == 2) sprite->setRotation(between(0, 360));
        }
        if (random() % 4 == 0) sprite->setOpacity(uint8_t(random() % 255));
        if (random() % 4 == 0) sprite->setColor({255, uint8_t(random() % 256), 128});
        if (random() % 6 == 0) sprite->setBlendMode(eng::BlendMode::Additive);
        scene->addChild(sprite);
    }
    renderer->setSkipsHiddenPixels(false);
    harness.frame();
    const eng::RgbaImage everything = renderer->readPixels();
    // A blank frame would match anything.
    if (everything.empty() || std::all_of(everything.pixels.begin(), everything.pixels.end(),
                                          [&](uint8_t byte) { return byte == everything.pixels[0]; }))
        return 256;
    renderer->setSkipsHiddenPixels(true);
    harness.frame();
    return largestDifference(everything, renderer->readPixels());
}

} // namespace

TEST_F(EngineTest, LeavingHiddenPixelsOutNeverChangesWhatIsShown) {
    for (unsigned seed = 1; seed <= 16; ++seed) {
        std::mt19937 random(seed);
        const int w = 160 + int(random() % 200), h = 160 + int(random() % 200);
        harness().setWindowSize(float(w), float(h));
        auto owned = eng::SdlRenderer::createHeadless(w, h);
        eng::SdlRenderer* renderer = owned.get();
        eng::Director::instance().setRenderer(std::move(owned));
        if (seed % 3 == 0) renderer->setRenderResolution(w * 2 / 3, h * 2 / 3);
        EXPECT_LE(differenceLeavingHiddenPixelsOut(harness(), renderer, random, w, h), 1) << "seed " << seed;
    }
}

// The same on OpenGL, where pieces of scaled pictures are cut out too. Needs a display and OpenGL:
// without them it is skipped, unless PAWVELLA_REQUIRE_OPENGL is set (CTest runs it that way under
// Xvfb, Mesa's llvmpipe, when xvfb-run is there).
TEST_F(EngineTest, LeavingHiddenPixelsOutNeverChangesWhatIsShownOnOpenGl) {
    const bool required = std::getenv("PAWVELLA_REQUIRE_OPENGL") != nullptr;
    auto unavailable = [&](const std::string& why) {
        if (required) ADD_FAILURE() << why;
        return why;
    };
    // Without a display SDL still loads its drivers looking for one, and they leave allocations
    // behind that the leak checker counts.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << unavailable("no display");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << unavailable(std::string("no display: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    for (unsigned seed = 1; seed <= 16; ++seed) {
        std::mt19937 random(seed);
        const int w = 160 + int(random() % 200), h = 160 + int(random() % 200);
        SDL_Window* window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window) GTEST_SKIP() << unavailable(std::string("no OpenGL window: ") + SDL_GetError());
        {
            auto owned = eng::SdlRenderer::createForWindow(window, false);
            if (!owned || owned->driverName() != "opengl") {
                owned.reset();
                SDL_DestroyWindow(window);
                GTEST_SKIP() << unavailable("no OpenGL renderer");
            }
            eng::SdlRenderer* renderer = owned.get();
            renderer->setKeepsFrameCopy(true);
            harness().setWindowSize(float(w), float(h));
            eng::Director::instance().setRenderer(std::move(owned));
            if (seed % 3 == 0) renderer->setRenderResolution(w * 2 / 3, h * 2 / 3);
            EXPECT_LE(differenceLeavingHiddenPixelsOut(harness(), renderer, random, w, h), 2)
                << "seed " << seed;
            eng::Director::instance().setRenderer(nullptr);
        }
        SDL_DestroyWindow(window);
    }
}

TEST_F(EngineTest, RenderToPngReportsFailures) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    struct Case {
        const char* what;
        eng::Node* node;
        int w, h;
        std::string path;
    };
    const std::string dir = harness().writableDir();
    for (const Case& c :
         {Case{"no node", nullptr, 10, 10, dir + "/a.png"}, Case{"no size", scene, 0, 10, dir + "/b.png"},
          Case{"no such folder", scene, 10, 10, dir + "/missing/c.png"}}) {
        std::string error;
        EXPECT_FALSE(eng::renderNodeToPng(c.node, c.w, c.h, c.path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(std::ifstream(c.path).good()) << c.what << ": nothing half-written is left";
    }
}

TEST_F(EngineTest, SavedPicturesKeepEveryPixelAndReplaceTheOldFile) {
    // Noise at an odd size: every row differs from the one above, so the row filter and the fast
    // compression both have work to do, and any loss shows.
    const int w = 37, h = 23;
    std::vector<uint8_t> rgb(size_t(w * h * 3));
    uint32_t state = 12345;
    for (uint8_t& byte : rgb) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    const std::string path = harness().writableDir() + "/noise.png";
    std::ofstream(path) << "an older picture";
    ASSERT_TRUE(eng::writePngRgb(path, w, h, rgb));
    EXPECT_TRUE(pngIsRgbWithoutAlpha(path));
    for (const auto& entry : std::filesystem::directory_iterator(harness().writableDir()))
        EXPECT_EQ(entry.path().filename().string().rfind("noise.png.tmp", 0), std::string::npos)
            << "left behind: " << entry.path();
    eng::RgbaImage image = decodeFile(path);
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (size_t i = 0; i < size_t(w * h); ++i) {
        ASSERT_EQ(image.pixels[i * 4], rgb[i * 3]) << "pixel " << i;
        ASSERT_EQ(image.pixels[i * 4 + 1], rgb[i * 3 + 1]) << "pixel " << i;
        ASSERT_EQ(image.pixels[i * 4 + 2], rgb[i * 3 + 2]) << "pixel " << i;
        ASSERT_EQ(image.pixels[i * 4 + 3], 255) << "pixel " << i;
    }
}

TEST_F(RenderTest, NodesFarOutsideOrHugelyScaledDrawSafely) {
    // Parked far away, blown up past any screen, or with a broken transform: the game does all of
    // these, and the software rasteriser must neither crash nor smear them over the window.
    eng::Sprite* parked = eng::Sprite::createWithTexture(solidTexture(40, 40, {255, 0, 0}));
    parked->setPosition(5e9f, -3e9f);
    scene_->addChild(parked);
    eng::Sprite* nan = eng::Sprite::createWithTexture(solidTexture(40, 40, {255, 0, 0}));
    nan->setPosition(NAN, 20);
    scene_->addChild(nan);
    expectColour(drawFrame(), {100, 80}, {0, 0, 0}, "nothing drawn");

    // 400 000 pixels wide, its left edge on screen at x = 100: cut to the screen, the edge stays put.
    eng::Sprite* huge = eng::Sprite::createWithTexture(twoColourTexture(40, 40, {0, 255, 0}, {0, 0, 255}));
    huge->setScale(1e4f);
    huge->setPosition(100 + 200000, 80);
    scene_->addChild(huge);
    eng::RgbaImage image = drawFrame();
    expectColour(image, {97, 80}, {0, 0, 0}, "left of the edge");
    expectColour(image, {103, 80}, {0, 255, 0}, "right of the edge");
    expectColour(image, {199, 159}, {0, 255, 0}, "the far corner");

    // Turned, and the screen deep inside its blue half.
    huge->setRotation(30);
    const float turn = 30 * 3.14159265f / 180;
    huge->setPosition(100 - 100000 * std::cos(turn), 80 + 100000 * std::sin(turn));
    EXPECT_EQ(countPixels(drawFrame(), {0, 0, 255}), kWidth * kHeight);
    std::string error;
    EXPECT_TRUE(eng::renderNodeToPng(scene_, kWidth, kHeight, harness().writableDir() + "/far.png", &error))
        << error;
}

TEST_F(RenderTest, GeometryNearTheLargestFloatsIsDroppedOrCutSafely) {
    // A particle list can make particles of any size and speed: corners near the largest float,
    // infinite or no number at all must neither crash the software rasteriser (its splitting of
    // big triangles once recursed without end on them) nor smear over the window.
    constexpr float kBig = 3e38f;
    struct Case {
        const char* what;
        eng::Vertex corners[3];
    };
    auto at = [](float x, float y) { return eng::Vertex{x, y, 0.5f, 0.5f, 255, 0, 0, 255}; };
    const Case cases[] = {
        {"around the window, near the largest float", {at(-kBig, -kBig), at(kBig, -kBig), at(0, kBig)}},
        {"one corner near the largest float", {at(10, 10), at(kBig, 20), at(30, 150)}},
        {"an infinite corner", {at(10, 10), at(INFINITY, 20), at(30, 150)}},
        {"a corner that is no number", {at(10, 10), at(NAN, 20), at(30, 150)}},
        {"texture coordinates near the largest float",
         {{-kBig, -kBig, kBig, -kBig, 255, 0, 0, 255},
          {kBig, 0, -kBig, 0, 255, 0, 0, 255},
          {0, kBig, kBig, kBig, 255, 0, 0, 255}}},
    };
    eng::Texture2D* picture = solidTexture(1024, 1024, {255, 0, 0});
    picture->retain();
    for (const Case& c : cases) {
        for (eng::Texture2D* texture : {picture, static_cast<eng::Texture2D*>(nullptr)}) {
            renderer_->beginFrame({0, 0, 0, 1});
            renderer_->drawTriangles(texture, c.corners, 3, eng::BlendMode::Alpha);
            renderer_->endFrame();
            const eng::RgbaImage image = renderer_->readPixels();
            ASSERT_FALSE(image.empty()) << c.what;
        }
    }
    picture->release();

    // A picture blown up near the largest float and turned (a huge particle): the window is deep
    // inside it, or it is left out; either way the frame is drawn and the sprite on top is there.
    eng::Sprite* blownUp = eng::Sprite::createWithTexture(solidTexture(2, 2, {0, 0, 255}));
    blownUp->setScale(1.5e38f);
    blownUp->setRotation(30);
    blownUp->setPosition(100, 80);
    scene_->addChild(blownUp);
    eng::Sprite* marker = eng::Sprite::createWithTexture(solidTexture(10, 10, {255, 255, 0}));
    marker->setPosition(40, 40);
    scene_->addChild(marker);
    const eng::RgbaImage image = drawFrame();
    expectColour(image, {40, 40}, {255, 255, 0}, "the sprite on top");
    const int blue = countPixels(image, {0, 0, 255}), black = countPixels(image, {0, 0, 0});
    EXPECT_EQ(blue + black + countPixels(image, {255, 255, 0}), kWidth * kHeight)
        << "all of the window blue, or none of it: nothing smeared";
}

TEST_F(EngineTest, BigPicturesDrawRightOnTheSoftwareRenderer) {
    // Full-window backgrounds: large pictures stretched over a large window, upright and turned.
    // SDL's software triangle blitter cannot take triangles this big; the renderer must still
    // show each quarter of the picture where the transform puts it.
    const int w = 720, h = 1280;
    harness().setWindowSize(w, h);
    auto owned = eng::SdlRenderer::createHeadless(w, h);
    eng::SdlRenderer* renderer = owned.get();
    eng::Director::instance().setRenderer(std::move(owned));
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);

    const int size = 1024;
    const Rgb quarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}; // TL, TR, BL, BR
    std::vector<uint8_t> rgba(size_t(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgb& c = quarters[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)];
            uint8_t* p = &rgba[size_t((y * size + x) * 4)];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
        }
    eng::Sprite* background =
        eng::Sprite::createWithTexture(eng::Texture2D::createWithPixels(size, size, rgba));
    background->setPosition(w / 2.0f, h / 2.0f);
    background->setScale(float(w) / size, float(h) / size);
    scene->addChild(background);

    auto check = [&](const char* what) {
        eng::RgbaImage image = renderer->readPixels();
        // Picture points (y up) at the middle of each quarter: TL, TR, BL, BR.
        const eng::Vec2 middles[4] = {{256, 768}, {768, 768}, {256, 256}, {768, 256}};
        for (int q = 0; q < 4; ++q) {
            eng::Vec2 at = background->convertToWorldSpace(middles[q]);
            const uint8_t* p = image.atWindow(int(at.x), int(at.y));
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}),
                      (std::array<int, 3>{quarters[q].r, quarters[q].g, quarters[q].b}))
                << what << ", quarter " << q;
        }
    };
    harness().frame();
    check("upright, filling the window");
    background->setRotation(10);
    background->setScale(float(w) / size * 1.3f, float(h) / size * 1.3f);
    harness().frame();
    check("turned and overhanging the window");
}

TEST_F(EngineTest, RandomScenesNeverBreakTheSoftwareRenderer) {
    // Pictures small and huge, shrunk and blown up, turned, mirrored, near and far: every frame
    // and every off-screen picture must come out without a fault (the monkey found one).
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
        const int w = 300 + int(random() % 500), h = 300 + int(random() % 900);
        harness().setWindowSize(float(w), float(h));
        eng::Director::instance().setRenderer(eng::SdlRenderer::createHeadless(w, h));
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().replaceScene(scene);
        harness().frame();
        for (int i = 0; i < 40; ++i) {
            const int side = std::array<int, 5>{8, 40, 128, 300, 1024}[random() % 5];
            eng::Sprite* sprite =
                eng::Sprite::createWithTexture(solidTexture(side, side + 3, {200, 100, 50}));
            float scale = std::pow(10.0f, between(-1.5f, 2.5f));
            sprite->setScale(scale * between(0.5f, 1.5f), scale * (random() % 4 == 0 ? -1.0f : 1.0f));
            sprite->setRotation(random() % 3 == 0 ? 0.0f : between(0, 360));
            sprite->setPosition(between(-2.0f * w, 3.0f * w), between(-2.0f * h, 3.0f * h));
            sprite->setOpacity(random() % 2 ? 255 : 128);
            scene->addChild(sprite);
        }
        harness().frames(2);
        std::string error;
        EXPECT_TRUE(eng::renderNodeToPng(scene, w, h, harness().writableDir() + "/random.png", &error))
            << "seed " << seed << ": " << error;
    }
}
