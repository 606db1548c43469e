// Sprites and the texture cache: sizes come from the picture files, a missing picture is
// tolerated, and pictures load once.
#include "EngineHarness.h"
#include "HostileFiles.h"

#include "engine/SdlRenderer.h"

#include <fstream>

using testing_support::EngineTest;

namespace {

// The buffer holds three bytes of 200 per pixel, 3600 for 40 x 30, so the picture is one flat grey
// that later pixel checks can recognise by its value.
std::string writePicture(const std::string& dir, const std::string& name, int w, int h) {
    std::vector<uint8_t> rgb(size_t(w * h * 3), 200);
    std::string path = dir + "/" + name;
    EXPECT_TRUE(eng::writePngRgb(path, w, h, rgb));
    return path;
}

// Each of the eight steps shifts right by one. The subtraction turns a low bit of 1 into a mask of
// all ones, which applies the polynomial, and a 0 into an empty mask.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The braces build a string of exactly four characters, so zero bytes stay in it: 13 becomes 00 00
// 00 0d.
std::string bigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The length counts the data alone while the CRC covers type and data, as PNG requires. A chunk is
// therefore 12 bytes longer than its data.
std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(uint32_t(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A well-formed PNG header (RGBA, 8 bits) claiming `w` x `h`, followed by a few bytes of
// compressed data that cannot be the picture: 58 bytes in all.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    // The explicit count of 5 is needed because a plain literal would end at its first zero byte.
    // Four bytes each for width and height bring the header data to 13.
    const std::string ihdr = bigEndian(w) + bigEndian(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", std::string("\x78\x9c\x03\x00", 4)) + chunk("IEND", "");
}

} // namespace

TEST_F(EngineTest, SpriteTakesItsSizeFromThePictureAndFollowsARepicture) {
    // The root points at the directory the pictures are written to, so bare names such as "a.png"
    // resolve there.
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    writePicture(harness().writableDir(), "a.png", 40, 30);
    writePicture(harness().writableDir(), "b.png", 10, 70);
    eng::Sprite* sprite = eng::Sprite::create("a.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 30));
    sprite->setPosition(100, 100);
    sprite->setScale(2.0f);
    // The sprite is centred on its position: 40 x 30 at scale 2 is 80 x 60, so the corner lies at
    // 100 - 40 = 60 and 100 - 30 = 70.
    EXPECT_EQ(sprite->getBoundingBox(), eng::Rect(60, 70, 80, 60));
    sprite->setTexture("b.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(10, 70));
}

TEST_F(EngineTest, MissingOrBrokenPictureGivesAnEmptySpriteAndOneLogLine) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    std::ofstream(harness().writableDir() + "/broken.png") << "not a png";
    for (const char* name : {"nothing-here.png", "broken.png"}) {
        // Counting afresh for each name gives each bad picture its own single line, although two
        // sprites ask for it.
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
    // This hold keeps the sprite, and through it the texture, until the release at the end; the
    // raw pointer `first` is read after the cache has let go.
    holder->retain();
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(holder->getContentSize(), eng::Size(4, 4)) << "a sprite keeps its picture alive";
    // Pixels are kept as four bytes each, 4 x 4 x 4 = 64, although the file was written with
    // three.
    EXPECT_EQ(first->pixels().size(), 64u);
    EXPECT_EQ(first->pixels()[0], 200);
    holder->release();
}

// A damaged picture costs nothing: a header claiming more than any picture may have is refused at
// once, and pixels that do not decode are never allocated at the claimed size; either way the
// sprite draws nothing and the rest of the frame is drawn.
TEST_F(EngineTest, DamagedPicturesTakeNoMemoryAndDrawNothing) {
    eng::FileUtils::instance().setResourceRoot(harness().writableDir());
    harness().setWindowSize(64, 64);
    auto screen = eng::SdlRenderer::createHeadless(64, 64);
    ASSERT_NE(screen, nullptr);
    // The pointer is taken before the move hands the renderer to the director, because the pixels
    // are read back through it later.
    eng::SdlRenderer* renderer = screen.get();
    eng::Director::instance().setRenderer(std::move(screen));
    writePicture(harness().writableDir(), "good.png", 8, 8);
    auto goodBytes = eng::FileUtils::instance().readResource("good.png");
    ASSERT_TRUE(goodBytes && goodBytes->size() > 50u);
    std::string damaged(goodBytes->begin(), goodBytes->end());
    // The signature and IHDR take 33 bytes and the next chunk's length and type 8 more, so 45 is
    // already inside its data. The last 12 bytes are the closing IEND chunk, which stays intact.
    for (size_t at = 45; at < damaged.size() - 12; ++at) // the compressed pixels, not the header
        damaged[at] = char(~damaged[at]);
    const struct {
        const char* what;
        std::string bytes;
        // True expects no texture at all; false expects a texture object whose pixels stay empty
        // after the scene has run.
        bool refusedAtOnce;
        const char* loggedKey;
        bool twoGigabytes; // the bytes, then holes up to 2 GB
    } cases[] = {
        {"header of 16384 x 16384", pngHeaderOnly(16384, 16384), true, "texture.not-a-png", false},
        {"header of 5000 x 20", pngHeaderOnly(5000, 20), true, "texture.not-a-png", false},
        {"header of 4096 x 4096 without its pixels", pngHeaderOnly(4096, 4096), false, "texture.undecodable",
         false},
        {"damaged pixels", damaged, false, "texture.undecodable", false},
        {"a good picture's header in a 2 GB sparse file", std::string(goodBytes->begin(), goodBytes->end()),
         true, "texture.not-a-png", true},
    };
    for (const auto& c : cases) {
        // `c` must be a reference for this subtraction to give its index: the third case becomes
        // "damaged-2.png". Distinct names keep the cache from answering with an earlier case's
        // picture.
        const std::string name = std::string("damaged-") + std::to_string(&c - cases) + ".png";
        const std::string path = harness().writableDir() + "/" + name;
        if (c.twoGigabytes)
            testing_support::makeHostileFile(path, testing_support::HostileFile::SparseTwoGigabytes, c.bytes);
        else
            std::ofstream(path, std::ios::binary) << c.bytes;
        eng::Scene* scene = eng::Scene::create();
        eng::Sprite* sprite = eng::Sprite::create(name);
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        eng::Sprite* good = eng::Sprite::create("good.png");
        // The 8 x 8 picture centred here spans 0 to 8, well clear of the damaged sprite at (32,
        // 32).
        good->setPosition(4, 4);
        scene->addChild(good);
        // Taken after the sprites are created, so the limit below is on what running the scene may
        // add: one line at most.
        const size_t before = harness().logLines().size();
        harness().runScene(scene);
        eng::Texture2D* texture = sprite->getTexture();
        EXPECT_EQ(texture == nullptr, c.refusedAtOnce) << c.what;
        if (texture) {
            EXPECT_TRUE(texture->pixels().empty()) << c.what;
        }
        EXPECT_TRUE(harness().loggedKey(c.loggedKey)) << c.what;
        // Several cases share a key, so an earlier one could satisfy the check above; the file
        // name ties the log to this case.
        EXPECT_TRUE(harness().logged(name)) << c.what << ": the line names the file";
        EXPECT_LE(harness().logLines().size(), before + 1) << c.what;
        const eng::RgbaImage frame = renderer->readPixels();
        EXPECT_EQ(frame.atWindow(32, 32)[0], 0) << c.what << ": the damaged picture draws nothing";
        EXPECT_EQ(frame.atWindow(4, 4)[0], 200) << c.what << ": the rest of the frame is drawn";
    }
}
