// Skeletal animation: setup pose, interpolated keys, queued and looping animations on tracks,
// attachment switches, drawing from the atlas page, and clean failure on unusable files.
#include "EngineHarness.h"
#include "HostileFiles.h"

#include "engine/SdlRenderer.h"
#include "engine/SkeletonAnimation.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using testing_support::EngineTest;

namespace {

// Plays a small three-bone skeleton and checks its pose, attachments and pixels at chosen moments.
// The fixture writes the atlas, the skeleton and a two-colour page into the writable folder, makes
// that folder the resource root, and starts a scene. kitten() loads a node from those files into
// the scene, the harness then moves time forward, and the tests read bone transforms, slot
// attachments or the rendered image. The last test feeds in edited or unusual files and expects an
// empty node with a single log line.
const char* kAtlas = R"(# two squares side by side
page parts.png
region body 0 0 32 32
region head 32 0 32 32
)";

// Bone positions are relative to the parent, so the head rests at 40 + 50 = 90. "nod" and "grow"
// give no duration and end with their last key, at 1 second. The "head" attachment names no region
// and uses the one that shares its name. The last test edits this text by searching for exact
// fragments, so a change of spacing or order here can break its cases.
const char* kSkeleton = R"({
  "skeleton": { "width": 100, "height": 200 },
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "x": 0, "y": 40 },
    { "name": "head", "parent": "body", "x": 0, "y": 50 }
  ],
  "slots": [
    { "name": "body", "bone": "body", "attachment": "body" },
    { "name": "head", "bone": "head", "attachment": "head" },
    { "name": "hat", "bone": "head", "attachment": null }
  ],
  "attachments": {
    "body": { "region": "body" },
    "head": { "x": 0, "y": 0 },
    "hat": { "region": "body", "y": 30, "width": 10, "height": 10 }
  },
  "animations": {
    "nod": { "bones": { "head": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "walk": { "duration": 2,
              "bones": { "body": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 2, "x": 100, "y": 0 } ] } } },
    "grow": { "bones": { "root": { "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 2, "y": 3 } ] } } },
    "hatOn": { "duration": 1,
               "slots": { "hat": { "attachment": [ { "time": 0.5, "name": "hat" } ] },
                          "head": { "attachment": [ { "time": 0.75, "name": null } ] } } }
  }
})";

// Reads the angle from the transformed x axis: a quarter turn gives a = 0 and b = 1, hence 90. A
// positive uniform scale cancels out in the quotient.
float degreesOf(const eng::AffineTransform& t) {
    return std::atan2(t.b, t.a) * 180.0f / 3.14159265f;
}

class SkeletonTest : public EngineTest {
protected:
    // The base SetUp comes first. The files are written before any test body calls kitten(), which
    // loads them by names relative to the resource root set here.
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(harness().writableDir());
        // The page: a red square (body) beside a green one (head).
        std::vector<uint8_t> rgb(size_t(64 * 32 * 3), 0);
        // Three bytes per pixel, and x decides which one is set: pixel (40, 0) sets byte 40 * 3 +
        // 1 = 121, its green one, while pixel (10, 0) sets byte 30, its red one.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                rgb[size_t((y * 64 + x) * 3 + (x < 32 ? 0 : 1))] = 255;
        EXPECT_TRUE(eng::writePngRgb(harness().writableDir() + "/parts.png", 64, 32, rgb));
        write("kitten.atlas", kAtlas);
        write("kitten.json", kSkeleton);
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);
    }

    // The stream is closed at the end of the statement, so the file is complete when a node is
    // created from it. An existing file of that name is replaced.
    void write(const std::string& name, const std::string& contents) {
        std::ofstream(harness().writableDir() + "/" + name) << contents;
    }

    // The node joins the running scene, which is what lets the harness's frames advance its
    // animations.
    eng::SkeletonAnimation* kitten(float scale = 1.0f) {
        eng::SkeletonAnimation* node = eng::SkeletonAnimation::create("kitten.json", "kitten.atlas", scale);
        scene_->addChild(node);
        return node;
    }

    eng::Scene* scene_ = nullptr;
};

} // namespace

TEST_F(SkeletonTest, SetupPoseFollowsTheBoneTreeAndTheSkeletonScale) {
    eng::SkeletonAnimation* node = kitten(2.0f);
    ASSERT_FALSE(node->isEmpty());
    auto head = node->boneTransform("head");
    ASSERT_TRUE(head.has_value());
    EXPECT_FLOAT_EQ(head->tx, 0);
    // The scale of 2 applies to the whole chain of offsets, so 40 + 50 becomes 180.
    EXPECT_FLOAT_EQ(head->ty, 2 * (40 + 50));
    // An unknown bone gives an empty optional, so callers must check before they dereference it.
    // The tests below skip that check only for bones they know exist.
    EXPECT_FALSE(node->boneTransform("tail").has_value());
    EXPECT_EQ(node->slotAttachment("head"), "head");
    EXPECT_EQ(node->slotAttachment("hat"), "");
    EXPECT_EQ(node->animationNames().size(), 4u);
    EXPECT_TRUE(node->hasAnimation("walk"));
    EXPECT_FALSE(node->hasAnimation("run"));
}

TEST_F(SkeletonTest, KeysInterpolateAndHoldTheirLastValue) {
    eng::SkeletonAnimation* node = kitten();
    node->setAnimation(0, "nod", false);
    EXPECT_EQ(node->currentAnimation(0), "nod");
    harness().advance(0.5);
    // Halfway between 0 and 90 degrees. One frame of a sixtieth of a second turns the head by 1.5
    // degrees, so the tolerance of 0.5 also catches an animation that is a single frame off.
    EXPECT_NEAR(degreesOf(*node->boneTransform("head")), 45.0f, 0.5f);
    // Brings the time to 1.5 seconds, past the last key at 1, where the angle must stay at 90 and
    // not grow towards 135.
    harness().advance(1.0);
    EXPECT_NEAR(degreesOf(*node->boneTransform("head")), 90.0f, 0.01f);
    EXPECT_EQ(node->currentAnimation(0), "nod") << "a finished animation holds its last pose";

    // Replaces the finished "nod" on the same track. After a quarter second x is 1 + 0.25 * 1 =
    // 1.25 and y is 1 + 0.25 * 2 = 1.5.
    node->setAnimation(0, "grow", false);
    harness().advance(0.25);
    auto root = *node->boneTransform("root");
    EXPECT_NEAR(root.a, 1.25f, 0.01f);
    EXPECT_NEAR(root.d, 1.5f, 0.01f);
    // "grow" has no keys for the head, so the head must not keep the 90 degrees that the replaced
    // animation left behind.
    EXPECT_NEAR(degreesOf(*node->boneTransform("head")), 0.0f, 0.01f) << "the head is back in its setup pose";
}

TEST_F(SkeletonTest, QueuedAnimationsFollowTheCurrentOneAndLoopsWrap) {
    eng::SkeletonAnimation* node = kitten();
    node->setAnimation(0, "nod", false);
    node->addAnimation(0, "walk", true);
    harness().advance(0.9);
    EXPECT_EQ(node->currentAnimation(0), "nod");
    // Reaches exactly 1 second, the end of "nod". The queued animation takes over in that very
    // frame, not one later.
    harness().advance(0.1);
    EXPECT_EQ(node->currentAnimation(0), "walk");
    harness().advance(1.0);
    EXPECT_NEAR(node->boneTransform("body")->tx, 50.0f, 0.5f);
    // Three seconds into a loop of two is one second into its second pass, so x is 50 again.
    // Without the wrap it would stay at the last key, 100.
    harness().advance(2.0);
    EXPECT_NEAR(node->boneTransform("body")->tx, 50.0f, 0.5f) << "a loop starts over";
    EXPECT_EQ(node->currentAnimation(0), "walk");
}

TEST_F(SkeletonTest, QueuedBehindALoopWaitsForTheLoopToEndAndItsDelay) {
    eng::SkeletonAnimation* node = kitten();
    node->setAnimation(0, "walk", true);
    harness().advance(0.5);
    // Queued half a second into the loop. The loop is allowed to finish at 2 seconds and the delay
    // adds 0.25, so "nod" starts at 2.25.
    node->addAnimation(0, "nod", false, 0.25f);
    harness().advance(1.5);
    EXPECT_EQ(node->currentAnimation(0), "walk");
    harness().advance(0.5);
    EXPECT_EQ(node->currentAnimation(0), "nod");
    // At 2.5 seconds "nod" has run for 0.25, which is a quarter of 90 degrees.
    EXPECT_NEAR(degreesOf(*node->boneTransform("head")), 22.5f, 0.5f);
}

TEST_F(SkeletonTest, TracksPlayTogetherAndTimeScaleSpeedsThemUp) {
    eng::SkeletonAnimation* node = kitten();
    node->setAnimation(0, "walk", true);
    node->addAnimation(1, "nod", false, 0.5f);
    node->setTimeScale(2.0f);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 2.0f);
    EXPECT_EQ(node->currentAnimation(1), "nod") << "queued on an empty track, it is current at once";
    harness().frames(6); // 0.1 s, twice as fast: 0.2 s of animation
    EXPECT_NEAR(degreesOf(*node->boneTransform("head")), 0, 0.01f) << "but waits out its delay";
    // 24 frames in all are 0.4 seconds, or 0.8 of animation time at double speed. "walk" is then
    // at 0.8 * 50 = 40. The delay of 0.5 runs in animation time too, which leaves "nod" 0.3
    // seconds in, at 27 degrees.
    harness().frames(18);
    EXPECT_NEAR(node->boneTransform("body")->tx, 0.8f * 50, 0.5f);
    EXPECT_NEAR(degreesOf(*node->boneTransform("head")), 0.3f * 90, 0.5f);

    node->clearTracks();
    EXPECT_EQ(node->currentAnimation(0), "");
    harness().advance(0.5);
    EXPECT_NEAR(node->boneTransform("body")->tx, 0.8f * 50, 0.5f) << "cleared tracks leave the pose as it is";
    // Takes effect at once, without another frame, and undoes the movement that clearing the
    // tracks left in place.
    node->setToSetupPose();
    EXPECT_FLOAT_EQ(node->boneTransform("body")->tx, 0);
}

TEST_F(SkeletonTest, AttachmentKeysSwitchWhatSlotsShow) {
    eng::SkeletonAnimation* node = kitten();
    node->setAnimation(0, "hatOn", false);
    harness().advance(0.4);
    EXPECT_EQ(node->slotAttachment("hat"), "");
    // Lands exactly on the key at 0.5. Attachments do not blend: the old one stays until the time
    // of the key and the new one shows from then on.
    harness().advance(0.1);
    EXPECT_EQ(node->slotAttachment("hat"), "hat");
    EXPECT_EQ(node->slotAttachment("head"), "head");
    harness().advance(0.25);
    EXPECT_EQ(node->slotAttachment("head"), "") << "a null key hides the slot";
    node->clearTracks();
    // The head is hidden and the hat shown by keys that have already passed. This returns both to
    // what the slots name in the skeleton, again without a frame in between.
    node->setSlotsToSetupPose();
    EXPECT_EQ(node->slotAttachment("head"), "head");
    EXPECT_EQ(node->slotAttachment("hat"), "");
}

TEST_F(SkeletonTest, DrawsItsRegionsWhereTheBonesAre) {
    harness().setWindowSize(200, 200);
    auto renderer = eng::SdlRenderer::createHeadless(200, 200);
    // The pointer is taken before the renderer is moved into the Director, which owns it from then
    // on. The test needs it to read the pixels back.
    eng::SdlRenderer* screen = renderer.get();
    eng::Director::instance().setRenderer(std::move(renderer));
    eng::SkeletonAnimation* node = kitten();
    node->setPosition(60, 20);
    harness().frame();
    eng::RgbaImage image = screen->readPixels();
    // Coordinates match the scene's, with y growing upwards: the node at (60, 20) puts the body at
    // (60, 60) and the head at (60, 110). Regions are centred on their bones, so these points lie
    // in the middle of each square.
    auto colourAt = [&](int x, int y) {
        const uint8_t* p = image.atWindow(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(colourAt(60, 60), (std::array<int, 3>{255, 0, 0})) << "body";
    EXPECT_EQ(colourAt(60, 110), (std::array<int, 3>{0, 255, 0})) << "head above it";
    EXPECT_EQ(colourAt(60, 150), (std::array<int, 3>{0, 0, 0})) << "the hat slot is empty";

    node->setAnimation(0, "walk", false);
    // One second of "walk" moves the body bone by 50, from x = 60 to 110. The head has no keys of
    // its own and moves only through its parent.
    harness().advance(1.0);
    image = screen->readPixels();
    EXPECT_EQ(colourAt(110, 110), (std::array<int, 3>{0, 255, 0})) << "the head moves with its parent bone";
    EXPECT_EQ(colourAt(60, 110), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(SkeletonTest, UnusableFilesGiveAnEmptyNodeAndOneLogLine) {
    // Changes the first match only. A fragment that is no longer in the text fails the test by
    // name, since the case would otherwise run on an undamaged skeleton.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string json = kSkeleton, atlas = kAtlas;
    struct Case {
        const char* what;
        std::string skeleton; // empty: no skeleton file
        std::string atlas;    // empty: no atlas file
        const char* key;      // of the log line
        const char* named;    // what the line must name besides the file, for the one who mends it
    };
    // Some rows sit on purpose next to a limit. 1e999 is too large even for a double and fails as
    // JSON, while 1e300 is a valid double that does not fit a float. A region at x = 40 with width
    // 32 ends at 72 on a page 64 wide. 9223372036854775807 is the largest signed 64-bit number, so
    // adding the width to it would overflow. The two rows outside the resources point at a page
    // that does exist, so it is refused for its path.
    const std::vector<Case> cases = {
        {"missing skeleton", "", atlas, "skeleton.file-missing", nullptr},
        {"not JSON", "{ \"bones\": [ ", atlas, "skeleton.not-json", nullptr},
        {"not an object", "[1, 2]", atlas, "skeleton.wrong-type", nullptr},
        {"no bones", "{ \"bones\": [] }", atlas, "skeleton.no-bones", nullptr},
        {"unknown parent", replaced(json, "\"parent\": \"body\"", "\"parent\": \"neck\""), atlas,
         "skeleton.unknown-bone", "\"neck\""},
        {"bone twice", replaced(json, "\"name\": \"head\", \"parent\"", "\"name\": \"body\", \"parent\""),
         atlas, "skeleton.name-twice", "\"body\""},
        {"slot on unknown bone",
         replaced(json, "\"bone\": \"head\", \"attachment\": \"head\"",
                  "\"bone\": \"tail\", \"attachment\": \"head\""),
         atlas, "skeleton.unknown-bone", "\"tail\""},
        {"region not in atlas", replaced(json, "\"region\": \"body\" }", "\"region\": \"belly\" }"), atlas,
         "skeleton.unknown-region", "\"belly\""},
        {"slot shows unknown attachment",
         replaced(json, "\"attachment\": \"body\"", "\"attachment\": \"torso\""), atlas,
         "skeleton.unknown-attachment", "\"torso\""},
        {"animation of unknown bone", replaced(json, "\"bones\": { \"head\"", "\"bones\": { \"ear\""), atlas,
         "skeleton.unknown-bone", "\"ear\""},
        {"key that is not a number", replaced(json, "\"angle\": 90", "\"angle\": \"lots\""), atlas,
         "skeleton.wrong-type", "\"angle\""},
        {"missing atlas", json, "", "skeleton.atlas-missing", nullptr},
        {"region before page", json, "region body 0 0 32 32\npage parts.png\n",
         "skeleton.atlas-region-before-page", "line 1"},
        {"bad atlas line", json, "page parts.png\nregion body 0 0 thirty 32\n", "skeleton.atlas-bad-region",
         "line 2"},
        {"unknown atlas entry", json, "page parts.png\nregion body 0 0 32 32\nframe head 0 0 32 32\n",
         "skeleton.atlas-unknown-entry", "line 3"},
        {"region outside its page", json, "page parts.png\nregion body 0 0 32 32\nregion head 40 0 32 32\n",
         "skeleton.atlas-region-outside-page", "\"head\""},
        {"number too large for JSON", replaced(json, "\"width\": 100", "\"width\": 1e999"), atlas,
         "skeleton.not-json", nullptr},
        {"number too large for a float", replaced(json, "\"y\": 40", "\"y\": 1e300"), atlas,
         "skeleton.not-finite", "\"y\""},
        {"region far past its page", json,
         "page parts.png\nregion body 0 0 32 32\nregion head 9223372036854775807 0 32 32\n",
         "skeleton.atlas-region-outside-page", "\"head\""},
        {"page by an absolute path", json,
         "page " + harness().writableDir() + "/parts.png\nregion body 0 0 32 32\n",
         "skeleton.atlas-page-outside-resources", "/parts.png"},
        {"page through the folder above", json,
         "page ../" + std::filesystem::path(harness().writableDir()).filename().string() +
             "/parts.png\nregion body 0 0 32 32\n",
         "skeleton.atlas-page-outside-resources", "../"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case has file names of its own, so a file that is meant to be missing cannot be
        // supplied by an earlier case.
        const std::string skeletonName = "bad" + std::to_string(i) + ".json";
        const std::string atlasName = "bad" + std::to_string(i) + ".atlas";
        if (!c.skeleton.empty()) write(skeletonName, c.skeleton);
        if (!c.atlas.empty()) write(atlasName, c.atlas);
        size_t before = harness().logLines().size();
        eng::SkeletonAnimation* node = eng::SkeletonAnimation::create(skeletonName, atlasName);
        // Even unusable files give a node, so callers can add and use it without a null check and
        // ask isEmpty() when they need to know.
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_TRUE(node->isEmpty()) << c.what;
        scene_->addChild(node);
        // An empty node has to accept these calls and be updated for two frames without effect.
        // The lines are counted only afterwards, so a complaint from any of the calls would fail
        // the case too.
        node->setSlotsToSetupPose();
        node->setAnimation(0, "walk", true);
        node->addAnimation(0, "nod", false);
        harness().frames(2);
        EXPECT_EQ(node->currentAnimation(0), "") << c.what;
        EXPECT_TRUE(node->animationNames().empty()) << c.what;
        ASSERT_EQ(harness().logLines().size(), before + 1) << c.what;
        const eng::LogLine& line = harness().logLines().back();
        EXPECT_EQ(line.key, c.key) << c.what << ": " << line.message;
        // The skeleton's name must appear even when the atlas is at fault, because it identifies
        // the pair that was being loaded.
        EXPECT_NE(line.message.find(skeletonName), std::string::npos) << c.what << ": " << line.message;
        if (c.named) {
            EXPECT_NE(line.message.find(c.named), std::string::npos) << c.what << ": " << line.message;
        }
    }
    // Neither file may block the game, fill its memory or be read at all when it is no regular
    // file of a sensible size.
    for (const testing_support::HostileFileCase& c : testing_support::kHostileFiles) {
        // One file is unusable while the other is good, so the key of the log line has to tell
        // which of the two was refused.
        for (const bool atlasIsHostile : {false, true}) {
            // The case number comes from the element's address within the array, which works
            // because c is a reference. With a copy the subtraction would be meaningless.
            const std::string stem = "hostile" + std::to_string(&c - testing_support::kHostileFiles) +
                                     (atlasIsHostile ? "-atlas" : "-skeleton");
            write(stem + ".json", json);
            write(stem + ".atlas", atlas);
            const std::string hostile = stem + (atlasIsHostile ? ".atlas" : ".json");
            // Runs after both good files are written and takes over the name of one of them.
            testing_support::makeHostileFile(harness().writableDir() + "/" + hostile, c.kind,
                                             atlasIsHostile ? atlas : json);
            const size_t before = harness().logLines().size();
            eng::SkeletonAnimation* node = eng::SkeletonAnimation::create(stem + ".json", stem + ".atlas");
            ASSERT_NE(node, nullptr) << c.what;
            EXPECT_TRUE(node->isEmpty()) << hostile << ": " << c.what;
            ASSERT_EQ(harness().logLines().size(), before + 1) << c.what;
            const eng::LogLine& line = harness().logLines().back();
            EXPECT_EQ(line.key, atlasIsHostile ? "skeleton.atlas-refused" : "skeleton.file-refused")
                << hostile << ": " << line.message;
        }
    }
}
