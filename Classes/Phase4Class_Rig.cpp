// The dress-up kitten: a rig of flat pictures in two layers (body with tail and worn items, face
// with the head-worn items) that keeps itself alive. The tail wags and both layers breathe for as
// long as the scene runs; every 3 s the expression clock resets the layers, plays one random face
// and blinks, and one second later (or four, after a happy tilt) the face relaxes again. Every
// expression stops the actions of the parts it touches before it starts new ones, so nothing piles
// up however long the player stays.
#include "Phase4Class.h"

#include "GameState.h"
#include "Layout.h"

namespace {

// k authored units upwards (negative: downwards), in window pixels.
eng::Vec2 unitsUp(float k) {
    return {0, k * Layout().sy};
}

constexpr double kExpressionPeriod = 3.0;
constexpr double kRelaxDelay = 1.0;
constexpr double kHappyRelaxDelay = 4.0;

constexpr const char* kHappyMouth = "dressup_happy.png";
constexpr const char* kOpenMouth = "dressup_open_mouth.png";
constexpr const char* kNormalMouth = "dressup_normle.png";

// The picture name with the item number in place of its "%d".
std::string numbered(std::string pattern, int number) {
    if (size_t at = pattern.find("%d"); at != std::string::npos)
        pattern.replace(at, 2, std::to_string(number));
    return pattern;
}

eng::Node* makeContainer() {
    eng::Node* container = eng::Node::create();
    container->setContentSize(eng::Director::instance().getWinSize());
    // Placed by its lower-left corner; scales and turns about the bottom-centre of the window.
    container->setIgnoreAnchorPointForPosition(true);
    container->setAnchorPoint({0.5f, 0});
    return container;
}

eng::FiniteTimeAction* easedMoveTo(double seconds, eng::Vec2 target) {
    return eng::EaseAction::create(eng::MoveTo::create(seconds, target), eng::Easing::BackInOut);
}

} // namespace

eng::Sprite* Phase4Class::addRigPart(eng::Node* layer, const std::string& picture, int z,
                                     eng::Vec2 authoredPoint) {
    eng::Sprite* part = eng::Sprite::create(picture);
    const Layout layout;
    part->setScale(layout.sx, layout.sy);
    part->setPosition(layout.point(authoredPoint));
    layer->addChild(part, z);
    return part;
}

void Phase4Class::Character_Create(float x, float y, int /*mode*/) {
    const GameState& g = gameState;

    characterRoot = makeContainer();
    characterRoot->setPosition(x, y);
    addChild(characterRoot, 5);
    bodyLayer = makeContainer();
    characterRoot->addChild(bodyLayer);
    faceLayer = makeContainer();
    characterRoot->addChild(faceLayer);

    Character_Breathing();

    // The expression clock: both first fire 3 s after the build and then always together, the
    // random face first, so every face is followed by a blink in the same frame.
    schedule([this](float) { RandomExpression(); }, "RandomExpression", kExpressionPeriod);
    schedule([this](float) { BlinkingEyeExpression(); }, "BlinkingEyeExpression", kExpressionPeriod);

    bodySprite = addRigPart(bodyLayer, "dressup_body.png", 1, {504, 366});
    // The dress pictures carry an extra "1_" before the item number.
    dressSprite =
        addRigPart(bodyLayer, numbered("char_Dress_Screen1_%d.png", g.dressTag_Select), 2, {484, 407});
    dressSprite->setVisible(g.DressMaintain);
    capSprite = addRigPart(faceLayer, numbered("char_Cap_Screen%d.png", g.capTag_Select), 10, {462, 603});
    capSprite->setVisible(g.CapMaintain);
    glassesSprite =
        addRigPart(faceLayer, numbered("char_Glass_Screen%d.png", g.glassTag_Select), 9, {465, 555});
    glassesSprite->setVisible(g.GlassMaintain);
    beltSprite = addRigPart(bodyLayer, numbered("char_Belt_Screen%d.png", g.beltTag_Select), 3, {486, 439});
    beltSprite->setVisible(g.BeltMaintain);
    shoesSprite =
        addRigPart(bodyLayer, numbered("char_Shoes_Screen%d.png", g.shoesTag_Select), 1, {487, 298});
    shoesSprite->setVisible(g.ShoesMaintain);
    tailSprite = addRigPart(bodyLayer, "dressup_tail.png", 0, {664, 345});
    tailSprite->setAnchorPoint({0.9f, 0.1f});

    leftEar = addRigPart(faceLayer, "dressup_char1_ear_L.png", 2, {405, 568});
    leftEar->setAnchorPoint({0.7f, 0.2f});
    rightEar = addRigPart(faceLayer, "dressup_char1_ear_R.png", 2, {511, 584});
    rightEar->setAnchorPoint({0.3f, 0.3f});
    faceSprite = addRigPart(faceLayer, "dressup_char1_face.png", 3, {470, 539});
    leftEyeWhite = addRigPart(faceLayer, "dressup_char1_white_part_L.png", 4, {420, 551});
    rightEyeWhite = addRigPart(faceLayer, "dressup_char1_white_part_R.png", 4, {512, 551});
    leftEyeball = addRigPart(faceLayer, "dressup_char1_eyeball_L.png", 4, {418, 548});
    rightEyeball = addRigPart(faceLayer, "dressup_char1_eyeball_R.png", 4, {511, 547});
    mouthSprite = addRigPart(faceLayer, kHappyMouth, 8, {467, 492});
    // The kitten's own collar, shown whenever she is built; a necklace she wears lies under it and
    // its picture carries the same collar, so the two together look like the necklace alone.
    defaultBeltSprite = addRigPart(bodyLayer, "char_Belt_Screen8.png", 3, {482, 449});
    leftEyebrow = addRigPart(faceLayer, "dressup_char1_eyebrow_R_1.png", 6, {421, 599});
    rightEyebrow = addRigPart(faceLayer, "dressup_char1_eyebrow_R_1 copy.png", 6, {507, 599});
    eyeTopSprite = addRigPart(faceLayer, "dressup_face_eye_top.png", 7, {469, 494});
    leftEyelid = addRigPart(faceLayer, "dressup_char1_eye_ani_L_1.png", 5, {417, 552});
    rightEyelid = addRigPart(faceLayer, "dressup_char1_eye_ani_R_1.png", 5, {511, 555});

    rest.bodyLayer = bodyLayer->getPosition();
    rest.faceLayer = faceLayer->getPosition();
    rest.bodySprite = bodySprite->getPosition();
    rest.leftEar = leftEar->getPosition();
    rest.rightEar = rightEar->getPosition();
    rest.leftEyeWhite = leftEyeWhite->getPosition();
    rest.rightEyeWhite = rightEyeWhite->getPosition();
    rest.leftEyeball = leftEyeball->getPosition();
    rest.rightEyeball = rightEyeball->getPosition();
    rest.leftEyelid = leftEyelid->getPosition();
    rest.rightEyelid = rightEyelid->getPosition();
    rest.mouthSprite = mouthSprite->getPosition();
    rest.leftEyebrow = leftEyebrow->getPosition();
    rest.rightEyebrow = rightEyebrow->getPosition();

    Tail_Rotation();
}

void Phase4Class::Tail_Rotation() {
    tailSprite->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateBy::create(1.0, 10), eng::RotateBy::create(1.0, -10)})));
}

void Phase4Class::Character_Breathing() {
    // One breath: 2 s in (up 3 units and 1 % larger), 3 s out.
    for (eng::Node* layer : {bodyLayer, faceLayer}) {
        layer->stopAllActions();
        layer->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::Spawn::create({eng::MoveTo::create(2.0, unitsUp(3)), eng::ScaleTo::create(2.0, 1.01f)}),
            eng::Spawn::create({eng::MoveTo::create(3.0, {0, 0}), eng::ScaleTo::create(3.0, 1.0f)}),
        })));
    }
}

void Phase4Class::showMouth(const char* picture) {
    // A one-frame animation, so the new picture arrives with the frame's other changes and stays.
    mouthSprite->runAction(eng::Animate::create(eng::Animation::create({picture}, 0.5)));
}

// Expressions

void Phase4Class::RandomExpression() {
    for (eng::Node* part :
         {static_cast<eng::Node*>(leftEyelid), static_cast<eng::Node*>(rightEyelid), bodyLayer, faceLayer})
        part->stopAllActions();
    bodyLayer->setPosition(rest.bodyLayer);
    faceLayer->setPosition(rest.faceLayer);

    switch (gameRandom() % 6) {
    case 0:
        RightEyeExpression();
        break;
    case 1:
        LeftEyeExpression();
        break;
    case 4:
        Happy_Expression_Left();
        break;
    case 5:
        Happy_Expression_Right();
        break;
    default:
        break; // 2 and 3: a plain blink this time
    }
    // A happy face has already asked for its own, later relaxation; that one stands.
    scheduleOnce([this](float) { NormalExpression(); }, "NormalExpression", kRelaxDelay);
}

void Phase4Class::BlinkingEyeExpression() {
    const Layout layout;
    const float x = layout.sx, y = layout.sy;

    faceSprite->stopAllActions();
    faceSprite->runAction(eng::ScaleTo::create(0.1, x, 0.99f * y));

    mouthSprite->stopAllActions();
    mouthSprite->setScale(x, y);
    mouthSprite->setPosition(rest.mouthSprite);
    showMouth(kHappyMouth);

    leftEyebrow->stopAllActions();
    leftEyebrow->setScale(0.9f * x, 0.9f * y);
    leftEyebrow->setPosition(rest.leftEyebrow + unitsUp(0.5f));
    rightEyebrow->stopAllActions();
    rightEyebrow->setScale(0.9f * x, 0.9f * y);
    rightEyebrow->setPosition(rest.rightEyebrow + unitsUp(0.5f));

    leftEar->stopAllActions();
    leftEar->runAction(easedMoveTo(0.2, rest.leftEar));
    rightEar->stopAllActions();
    rightEar->runAction(easedMoveTo(0.2, rest.rightEar + unitsUp(2)));

    leftEyeWhite->stopAllActions();
    leftEyeWhite->runAction(eng::ScaleTo::create(0.1, x, y));
    leftEyeWhite->setPosition(rest.leftEyeWhite);
    rightEyeWhite->stopAllActions();
    rightEyeWhite->runAction(eng::ScaleTo::create(0.1, x, y));
    rightEyeWhite->setPosition(rest.rightEyeWhite);

    // Open, closed, closed, open: 0.8 s, ending on the picture the lids were built with.
    leftEyelid->stopAllActions();
    leftEyelid->setPosition(rest.leftEyelid);
    leftEyelid->runAction(eng::Animate::create(
        eng::Animation::create({"dressup_char1_eye_ani_L_1.png", "dressup_char1_eye_ani_L_2.png",
                                "dressup_char1_eye_ani_L_2.png", "dressup_char1_eye_ani_L_1.png"},
                               0.2)));
    rightEyelid->stopAllActions();
    rightEyelid->setPosition(rest.rightEyelid);
    rightEyelid->runAction(eng::Animate::create(
        eng::Animation::create({"dressup_char1_eye_ani_R_1.png", "dressup_char1_eye_ani_R_2.png",
                                "dressup_char1_eye_ani_R_2.png", "dressup_char1_eye_ani_R_1.png"},
                               0.2)));

    leftEyeball->stopAllActions();
    leftEyeball->setScale(layout.S);
    leftEyeball->setPosition(rest.leftEyeball);
    rightEyeball->stopAllActions();
    rightEyeball->setScale(layout.S);
    rightEyeball->setPosition(rest.rightEyeball);
}

void Phase4Class::NormalExpression() {
    const Layout layout;
    const float x = layout.sx, y = layout.sy;

    for (eng::Node* layer : {bodyLayer, faceLayer}) {
        layer->stopAllActions();
        layer->setRotation(0);
    }

    mouthSprite->stopAllActions();
    mouthSprite->setScale(x, y);
    mouthSprite->setPosition(rest.mouthSprite);
    showMouth(kOpenMouth);

    for (auto [brow, at] :
         {std::pair{leftEyebrow, rest.leftEyebrow}, std::pair{rightEyebrow, rest.rightEyebrow}}) {
        brow->stopAllActions();
        brow->setScale(0.9f * x, 0.9f * y);
        brow->setPosition(at + unitsUp(0.5f));
    }

    faceSprite->setScale(x, y);

    for (auto [ear, at] : {std::pair{leftEar, rest.leftEar}, std::pair{rightEar, rest.rightEar}}) {
        ear->stopAllActions();
        ear->runAction(easedMoveTo(0.2, at));
    }

    for (auto [white, at] :
         {std::pair{leftEyeWhite, rest.leftEyeWhite}, std::pair{rightEyeWhite, rest.rightEyeWhite}}) {
        white->stopAllActions();
        white->runAction(eng::ScaleTo::create(0.1, x, y));
        white->setPosition(at);
    }

    for (auto [lid, at] :
         {std::pair{leftEyelid, rest.leftEyelid}, std::pair{rightEyelid, rest.rightEyelid}}) {
        lid->stopAllActions();
        lid->setPosition(at);
    }

    for (auto [ball, at] :
         {std::pair{leftEyeball, rest.leftEyeball}, std::pair{rightEyeball, rest.rightEyeball}}) {
        ball->stopAllActions();
        ball->setScale(layout.S);
        ball->setPosition(at);
    }

    Character_Breathing();
}

namespace {
// What tells the two eye expressions apart.
struct EyeExpressionStyle {
    eng::Vec2 eyeWhiteShift; // from rest
    eng::Vec2 mouthShift;    // from rest
    bool leftBrowRelaxed;    // which eyebrow returns to its full size and rest
    float eyeballScale;
};
} // namespace

static void playEyeExpression(Phase4Class& rig, const EyeExpressionStyle& style) {
    const Layout layout;
    const float x = layout.sx, y = layout.sy;
    auto& rest = rig.rest;

    // Two small hops on the spot.
    eng::JumpBy* hop = eng::JumpBy::create(0.5, {0, 0}, 2 * y, 1);
    rig.bodyLayer->runAction(eng::Sequence::create({hop, hop->reverse()}));

    for (auto [ear, at] : {std::pair{rig.leftEar, rest.leftEar}, std::pair{rig.rightEar, rest.rightEar}}) {
        ear->stopAllActions();
        ear->runAction(easedMoveTo(0.2, at + unitsUp(2)));
    }

    for (auto [white, at] :
         {std::pair{rig.leftEyeWhite, rest.leftEyeWhite}, std::pair{rig.rightEyeWhite, rest.rightEyeWhite}}) {
        white->stopAllActions();
        white->runAction(eng::ScaleTo::create(0.1, x, y));
        white->setPosition(at + style.eyeWhiteShift);
    }

    for (auto [lid, at] :
         {std::pair{rig.leftEyelid, rest.leftEyelid}, std::pair{rig.rightEyelid, rest.rightEyelid}}) {
        lid->stopAllActions();
        lid->setPosition(at);
    }

    rig.mouthSprite->stopAllActions();
    rig.mouthSprite->setScale(x, y);
    rig.mouthSprite->setPosition(rest.mouthSprite + style.mouthShift);

    eng::Sprite* brow = style.leftBrowRelaxed ? rig.leftEyebrow : rig.rightEyebrow;
    brow->stopAllActions();
    brow->setScale(x, y);
    brow->setPosition(style.leftBrowRelaxed ? rest.leftEyebrow : rest.rightEyebrow);

    static constexpr const char* kMouths[] = {kHappyMouth, kOpenMouth, kNormalMouth};
    rig.mouthSprite->runAction(
        eng::Animate::create(eng::Animation::create({kMouths[gameRandom() % 3]}, 0.5)));

    for (eng::Sprite* ball : {rig.leftEyeball, rig.rightEyeball}) {
        ball->stopAllActions();
        ball->setScale(style.eyeballScale);
    }
}

void Phase4Class::LeftEyeExpression() {
    playEyeExpression(*this, {unitsUp(2), {0, 0}, true, Layout().S});
}

void Phase4Class::RightEyeExpression() {
    playEyeExpression(*this, {unitsUp(-2), unitsUp(-2), false, 0.9f * Layout().sx});
}

void Phase4Class::Happy_Expression_Left() {
    faceLayer->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::RotateBy::create(1.0, -0.7f), eng::MoveBy::create(0.5, {0, 0})}),
        eng::DelayTime::create(1.5),
        eng::Spawn::create({eng::RotateBy::create(1.0, -2)->reverse(), eng::MoveBy::create(1.0, {0, 0})}),
    }));
    scheduleOnce([this](float) { NormalExpression(); }, "NormalExpression", kHappyRelaxDelay);
}

void Phase4Class::Happy_Expression_Right() {
    faceLayer->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::RotateBy::create(1.0, 0.7f), eng::MoveBy::create(0.5, unitsUp(-2))}),
        eng::DelayTime::create(1.5),
        eng::Spawn::create(
            {eng::EaseAction::create(eng::RotateBy::create(1.0, 1)->reverse(), eng::Easing::ExponentialOut),
             eng::MoveBy::create(1.0, unitsUp(2))}),
    }));
    scheduleOnce([this](float) { NormalExpression(); }, "NormalExpression", kHappyRelaxDelay);
}
