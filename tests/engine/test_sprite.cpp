// Sprites and the texture cache: sizes come from the picture files, a missing picture is
// tolerated, and pictures load once.
#include "EngineHarness.h"

#include <fstream>

using testing_support::EngineTest;

namespace {

std::string writePicture(const std::string& dir, const std::string& name, int w, int h) {
    std::vector<uint8_t> rgb(size_t(w * h * 3), 200);
    std::string path = dir + "/" + name;
    EXPECT_TRUE(eng::writePngRgb(path, w, h, rgb));
    return path;
}

} // namespace

TEST_F(EngineTest, SpriteTakesItsSizeFromThePictureAndFollowsARepicture) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    writePicture(harness().writableDir(), "a.png", 40, 30);
    writePicture(harness().writableDir(), "b.png", 10, 70);
    eng::Sprite* sprite = eng::Sprite::create("a.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 30));
    sprite->setPosition(100, 100);
    sprite->setScale(2.0f);
    EXPECT_EQ(sprite->getBoundingBox(), eng::Rect(60, 70, 80, 60));
    sprite->setTexture("b.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(10, 70));
}

TEST_F(EngineTest, MissingOrBrokenPictureGivesAnEmptySpriteAndOneLogLine) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    std::ofstream(harness().writableDir() + "/broken.png") << "not a png";
    for (const char* name : {"nothing-here.png", "broken.png"}) {
        size_t before = harness().logLines().size();
        eng::Sprite* first = eng::Sprite::create(name);
        eng::Sprite* second = eng::Sprite::create(name);
        EXPECT_EQ(first->getContentSize(), eng::Size(0, 0)) << name;
        EXPECT_EQ(second->getTexture(), nullptr) << name;
        EXPECT_EQ(harness().logLines().size(), before + 1) << name;
    }
}

TEST_F(EngineTest, CacheLoadsAPictureOnceUntilEmptied) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    writePicture(harness().writableDir(), "a.png", 4, 4);
    eng::TextureCache& cache = eng::TextureCache::instance();
    eng::Texture2D* first = cache.addImage("a.png");
    EXPECT_EQ(cache.addImage("a.png"), first);
    EXPECT_EQ(cache.size(), 1u);
    eng::Sprite* holder = eng::Sprite::createWithTexture(first);
    holder->retain();
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(holder->getContentSize(), eng::Size(4, 4)) << "a sprite keeps its picture alive";
    EXPECT_EQ(first->pixels().size(), 64u);
    EXPECT_EQ(first->pixels()[0], 200);
    holder->release();
}
