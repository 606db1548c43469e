// The dress-up kitten: built from its pictures and the shared outfit, alive on its own (breathing,
// blinking, a random face every 3 s and the relaxation after it), and steady over a long visit.
#include "Phase4Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using eng::Vec2;
using phase4_testing::Phase4Test;

constexpr float kTolerance = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

class Phase4RigTest : public Phase4Test {
protected:
    std::vector<std::pair<const char*, eng::Node*>> movingParts(Phase4Class* room) const {
        return {{"characterRoot", room->characterRoot},
                {"bodyLayer", room->bodyLayer},
                {"faceLayer", room->faceLayer},
                {"tailSprite", room->tailSprite},
                {"bodySprite", room->bodySprite},
                {"shoesSprite", room->shoesSprite},
                {"dressSprite", room->dressSprite},
                {"beltSprite", room->beltSprite},
                {"defaultBeltSprite", room->defaultBeltSprite},
                {"leftEar", room->leftEar},
                {"rightEar", room->rightEar},
                {"faceSprite", room->faceSprite},
                {"leftEyeWhite", room->leftEyeWhite},
                {"rightEyeWhite", room->rightEyeWhite},
                {"leftEyeball", room->leftEyeball},
                {"rightEyeball", room->rightEyeball},
                {"leftEyelid", room->leftEyelid},
                {"rightEyelid", room->rightEyelid},
                {"leftEyebrow", room->leftEyebrow},
                {"rightEyebrow", room->rightEyebrow},
                {"eyeTopSprite", room->eyeTopSprite},
                {"mouthSprite", room->mouthSprite},
                {"glassesSprite", room->glassesSprite},
                {"capSprite", room->capSprite}};
    }
};

TEST_F(Phase4RigTest, BuildsEveryPartFromItsPictureAtItsPlace) {
    Phase4Class* room = &enterPhase4();
    ASSERT_NE(room->characterRoot, nullptr);

    EXPECT_EQ(room->characterRoot->getParent(), room);
    EXPECT_EQ(room->characterRoot->getZOrder(), 5);
    EXPECT_EQ(room->characterRoot->getPosition(), Vec2(0, 0));
    EXPECT_EQ(room->characterRoot->getContentSize(), eng::Size(kWidth, kHeight));
    for (eng::Node* container : {room->characterRoot, room->bodyLayer, room->faceLayer})
        EXPECT_EQ(container->getAnchorPoint(), Vec2(0.5f, 0));
    const auto& layers = room->characterRoot->getChildren();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], room->bodyLayer); // the face is drawn over the body
    EXPECT_EQ(layers[1], room->faceLayer);

    struct Part {
        const char* name;
        eng::Sprite* sprite;
        eng::Node* layer;
        const char* picture;
        int z;
        Vec2 at;
        Vec2 anchor;
    };
    const Vec2 centre(0.5f, 0.5f);
    const Part parts[] = {
        {"tail", room->tailSprite, room->bodyLayer, "dressup_tail.png", 0, {664, 345}, {0.9f, 0.1f}},
        {"body", room->bodySprite, room->bodyLayer, "dressup_body.png", 1, {504, 366}, centre},
        {"shoes", room->shoesSprite, room->bodyLayer, "char_Shoes_Screen1.png", 1, {487, 298}, centre},
        {"dress", room->dressSprite, room->bodyLayer, "char_Dress_Screen1_1.png", 2, {484, 407}, centre},
        {"belt", room->beltSprite, room->bodyLayer, "char_Belt_Screen1.png", 3, {486, 439}, centre},
        {"default belt",
         room->defaultBeltSprite,
         room->bodyLayer,
         "char_Belt_Screen8.png",
         3,
         {482, 449},
         centre},
        {"left ear", room->leftEar, room->faceLayer, "dressup_char1_ear_L.png", 2, {405, 568}, {0.7f, 0.2f}},
        {"right ear",
         room->rightEar,
         room->faceLayer,
         "dressup_char1_ear_R.png",
         2,
         {511, 584},
         {0.3f, 0.3f}},
        {"face", room->faceSprite, room->faceLayer, "dressup_char1_face.png", 3, {470, 539}, centre},
        {"left white",
         room->leftEyeWhite,
         room->faceLayer,
         "dressup_char1_white_part_L.png",
         4,
         {420, 551},
         centre},
        {"right white",
         room->rightEyeWhite,
         room->faceLayer,
         "dressup_char1_white_part_R.png",
         4,
         {512, 551},
         centre},
        {"left eyeball",
         room->leftEyeball,
         room->faceLayer,
         "dressup_char1_eyeball_L.png",
         4,
         {418, 548},
         centre},
        {"right eyeball",
         room->rightEyeball,
         room->faceLayer,
         "dressup_char1_eyeball_R.png",
         4,
         {511, 547},
         centre},
        {"left lid",
         room->leftEyelid,
         room->faceLayer,
         "dressup_char1_eye_ani_L_1.png",
         5,
         {417, 552},
         centre},
        {"right lid",
         room->rightEyelid,
         room->faceLayer,
         "dressup_char1_eye_ani_R_1.png",
         5,
         {511, 555},
         centre},
        {"left brow",
         room->leftEyebrow,
         room->faceLayer,
         "dressup_char1_eyebrow_R_1.png",
         6,
         {421, 599},
         centre},
        {"right brow",
         room->rightEyebrow,
         room->faceLayer,
         "dressup_char1_eyebrow_R_1 copy.png",
         6,
         {507, 599},
         centre},
        {"eye top", room->eyeTopSprite, room->faceLayer, "dressup_face_eye_top.png", 7, {469, 494}, centre},
        {"mouth", room->mouthSprite, room->faceLayer, "dressup_happy.png", 8, {467, 492}, centre},
        {"glasses", room->glassesSprite, room->faceLayer, "char_Glass_Screen1.png", 9, {465, 555}, centre},
        {"cap", room->capSprite, room->faceLayer, "char_Cap_Screen1.png", 10, {462, 603}, centre},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        ASSERT_NE(part.sprite, nullptr);
        EXPECT_EQ(part.sprite->getParent(), part.layer);
        EXPECT_EQ(pictureOf(part.sprite), part.picture);
        EXPECT_GT(part.sprite->getContentSize().width, 0) << "the asset pack has no " << part.picture;
        EXPECT_EQ(part.sprite->getZOrder(), part.z);
        expectNear(part.sprite->getPosition(), authored(part.at.x, part.at.y), part.name);
        EXPECT_FLOAT_EQ(part.sprite->getScaleX(), sx());
        EXPECT_FLOAT_EQ(part.sprite->getScaleY(), sy());
        EXPECT_EQ(part.sprite->getAnchorPoint(), part.anchor);
    }
}

TEST_F(Phase4RigTest, FreshKittenWearsOnlyTheDefaultNecklace) {
    Phase4Class* room = &enterPhase4();
    EXPECT_TRUE(room->defaultBeltSprite->isVisible());
    for (eng::Sprite* item :
         {room->dressSprite, room->capSprite, room->glassesSprite, room->beltSprite, room->shoesSprite})
        EXPECT_FALSE(item->isVisible()) << pictureOf(item);
}

TEST_F(Phase4RigTest, WornItemsComeFromTheSharedOutfit) {
    struct Case {
        const char* category;
        bool GameState::*worn;
        int GameState::*selection;
        int item;
        eng::Sprite* Phase4Class::*sprite;
        const char* picture;
    };
    // The dress pattern has an extra "1_" that the other four do not have.
    const Case cases[] = {
        {"dress", &GameState::DressMaintain, &GameState::dressTag_Select, 7, &Phase4Class::dressSprite,
         "char_Dress_Screen1_7.png"},
        {"cap", &GameState::CapMaintain, &GameState::capTag_Select, 4, &Phase4Class::capSprite,
         "char_Cap_Screen4.png"},
        {"glasses", &GameState::GlassMaintain, &GameState::glassTag_Select, 6, &Phase4Class::glassesSprite,
         "char_Glass_Screen6.png"},
        {"necklace", &GameState::BeltMaintain, &GameState::beltTag_Select, 3, &Phase4Class::beltSprite,
         "char_Belt_Screen3.png"},
        {"shoes", &GameState::ShoesMaintain, &GameState::shoesTag_Select, 8, &Phase4Class::shoesSprite,
         "char_Shoes_Screen8.png"},
    };
    for (const Case& worn : cases) {
        SCOPED_TRACE(worn.category);
        resetGameState();
        gameState.*worn.worn = true;
        gameState.*worn.selection = worn.item;
        Phase4Class* room = &enterPhase4();

        eng::Sprite* sprite = room->*worn.sprite;
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_EQ(pictureOf(sprite), worn.picture);
        // The kitten's own collar shows whenever she is built, over a necklace she wears too.
        EXPECT_TRUE(room->defaultBeltSprite->isVisible());
        for (const Case& other : cases)
            if (&other != &worn) {
                EXPECT_FALSE((room->*other.sprite)->isVisible()) << other.category;
            }
    }
}

TEST_F(Phase4RigTest, CapSitsAboveTheGlasses) {
    gameState.CapMaintain = gameState.GlassMaintain = true;
    gameState.capTag_Select = 4;
    Phase4Class* room = &enterPhase4();
    const auto& face = room->faceLayer->getChildren();
    auto indexOf = [&](eng::Node* node) { return std::find(face.begin(), face.end(), node) - face.begin(); };
    EXPECT_GT(indexOf(room->capSprite), indexOf(room->glassesSprite));
    EXPECT_EQ(pictureOf(room->capSprite), "char_Cap_Screen4.png");
    expectNear(room->capSprite->getPosition(), authored(462, 603), "cap");
}

TEST_F(Phase4RigTest, BreathesUntilTheClockThenFaceAndBlinkComeInOneFrame) {
    steerRandom({{6, 2}}); // the first tick plays no face of its own
    Phase4Class* room = &enterPhase4();
    const int buildFrames = 1; // enterPhase4 ran the first frame

    // Breathing in: 2 s up by 3 units and 1 % larger.
    harness().frames(120 - buildFrames);
    expectNear(room->bodyLayer->getPosition(), {0, 3 * sy()}, "body breathing in");
    expectNear(room->faceLayer->getPosition(), {0, 3 * sy()}, "face breathing in");
    EXPECT_NEAR(room->bodyLayer->getScale(), 1.01f, 1e-4f);

    harness().frames(59); // 2.983 s: nothing has happened yet
    EXPECT_GT(room->bodyLayer->getPositionY(), 0);
    EXPECT_FLOAT_EQ(room->leftEyebrow->getScaleX(), sx());
    EXPECT_FLOAT_EQ(room->leftEyeball->getScaleX(), sx());

    harness().frame(); // 3.0 s: the layers are reset and the eyes blink, in the same frame
    EXPECT_EQ(room->bodyLayer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(room->faceLayer->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(room->leftEyebrow->getScaleX(), 0.9f * sx());
    expectNear(room->leftEyebrow->getPosition(), authored(421, 599.5f), "eyebrow lifted half a unit");
    EXPECT_FLOAT_EQ(room->leftEyeball->getScaleX(), S());
    EXPECT_FLOAT_EQ(room->leftEyeball->getScaleY(), S());

    harness().advance(0.3); // the lids close ...
    EXPECT_EQ(pictureOf(room->leftEyelid), "dressup_char1_eye_ani_L_2.png");
    EXPECT_EQ(pictureOf(room->rightEyelid), "dressup_char1_eye_ani_R_2.png");
    harness().advance(0.6); // ... and are open again 0.8 s after the tick
    EXPECT_EQ(pictureOf(room->leftEyelid), "dressup_char1_eye_ani_L_1.png");
    EXPECT_EQ(pictureOf(room->mouthSprite), "dressup_happy.png");

    // 1 s after the tick the face relaxes with an open mouth and the breathing starts again.
    harness().advance(0.1);
    harness().frame();
    EXPECT_EQ(pictureOf(room->mouthSprite), "dressup_open_mouth.png");
    harness().advance(1.0);
    EXPECT_GT(room->bodyLayer->getPositionY(), 0);
    EXPECT_GT(room->bodyLayer->getScale(), 1.0f);
}

TEST_F(Phase4RigTest, EyeFaceHopsAndTheBlinkAfterItPutsTheFaceBack) {
    steerRandom({{6, 1}, {3, 1}}); // the left-eye face, drawing the open mouth
    Phase4Class* room = &enterPhase4();
    harness().frames(179); // with the entry frame, 180 frames: the tick, face first, then blink
    // The blink ran last: the eye whites and the mouth are back at rest, and the mouth that the
    // face drew is replaced by the happy one.
    expectNear(room->leftEyeWhite->getPosition(), authored(420, 551), "left eye white");
    expectNear(room->mouthSprite->getPosition(), authored(467, 492), "mouth");
    harness().frame();
    EXPECT_EQ(pictureOf(room->mouthSprite), "dressup_happy.png");
    // The body hops twice on the spot, 2 units high, while the blink sets the ears: the left one
    // at rest, the right one 2 units up.
    harness().advance(0.25);
    EXPECT_NEAR(room->bodyLayer->getPositionY(), 2 * sy(), 0.05f);
    EXPECT_EQ(room->bodyLayer->getPositionX(), 0);
    expectNear(room->leftEar->getPosition(), authored(405, 568), "left ear");
    expectNear(room->rightEar->getPosition(), authored(511, 586), "right ear");
    harness().advance(0.25); // landing between the hops
    EXPECT_LT(room->bodyLayer->getPositionY(), 0.3f * sy());
    harness().advance(0.25);
    EXPECT_NEAR(room->bodyLayer->getPositionY(), 2 * sy(), 0.05f);
}

TEST_F(Phase4RigTest, HappyTiltHoldsUntilOneSecondAfterTheNextTick) {
    // Happy left, then happy right on the next tick, then a plain blink.
    steerRandom({{6, 4}, {6, 5}, {6, 2}});
    Phase4Class* room = &enterPhase4();
    auto mouth = [&] { return pictureOf(room->mouthSprite); };

    harness().advance(3.0); // first tick: the face tilts left
    harness().advance(1.5); // 4.5 s: no relaxation came 1 s after the tick
    EXPECT_EQ(mouth(), "dressup_happy.png");
    EXPECT_NEAR(room->faceLayer->getRotation(), -0.7f, 1e-3f);
    EXPECT_EQ(room->bodyLayer->getNumberOfRunningActions(), 0u); // breathing stays stopped

    harness().advance(1.5 - 1.0 / 60); // just before the second tick
    EXPECT_EQ(mouth(), "dressup_happy.png");
    harness().frame(); // 6.0 s: the second tilt starts ...
    harness().advance(0.5);
    const float tiltMidway = room->faceLayer->getRotation();
    harness().advance(0.5 - 2.0 / 60);
    EXPECT_GT(room->faceLayer->getRotation(), tiltMidway);
    EXPECT_EQ(mouth(), "dressup_happy.png");

    harness().frames(2); // ... and is cut 1 s after that tick by the relaxation the first one asked for
    EXPECT_FLOAT_EQ(room->faceLayer->getRotation(), 0);
    EXPECT_EQ(mouth(), "dressup_open_mouth.png");
    EXPECT_EQ(room->bodyLayer->getNumberOfRunningActions(), 1u);

    harness().advance(2.0); // 9.0 s: a plain blink ...
    EXPECT_EQ(mouth(), "dressup_happy.png");
    harness().advance(1.0); // ... and the face relaxes 1 s later
    harness().frame();
    EXPECT_EQ(mouth(), "dressup_open_mouth.png");
}

TEST_F(Phase4RigTest, NoPartGathersActionsOverTenMinutes) {
    seedGameRandom(20240611);
    Phase4Class* room = &enterPhase4();
    const auto parts = movingParts(room);
    std::map<std::string, size_t> most;
    size_t mostTimers = 0;
    int relaxations = 0;
    std::string lastMouth = pictureOf(room->mouthSprite);

    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        harness().frame();
        for (auto [name, node] : parts)
            most[name] = std::max(most[name], node->getNumberOfRunningActions());
        mostTimers = std::max(mostTimers, eng::Director::instance().scheduler().timerCount());
        std::string mouth = pictureOf(room->mouthSprite);
        if (mouth != lastMouth && mouth == "dressup_open_mouth.png") ++relaxations;
        lastMouth = mouth;
    }
    for (auto [name, count] : most)
        EXPECT_LE(count, 1u) << name;
    // The two clock timers, at most one pending relaxation, and the room's few one-shot calls.
    EXPECT_LE(mostTimers, 6u);
    // The clock kept going: 200 ticks, and at least every other one is followed by a relaxation
    // (a happy tilt shares its relaxation with the next tick).
    EXPECT_GE(relaxations, 100);
    EXPECT_EQ(room->tailSprite->getNumberOfRunningActions(), 1u);
}

} // namespace
