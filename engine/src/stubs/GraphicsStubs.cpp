// Placeholders until particles, skeletons and off-screen drawing are built: they load nothing and
// draw nothing, so the game can already create these nodes.
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/SkeletonAnimation.h"

namespace eng {

// These are complete types, though empty, before the constructors and destructors below are
// defined. A smart pointer that owns one of them can then be destroyed here, where a bare forward
// declaration would not be enough.
struct ParticleConfig {};
struct ParticleState {};
struct SkeletonData {};
struct SkeletonPose {};

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    // The result is not looked at, which holds while initWithFile accepts any name. The caller
    // therefore gets a node, not null, even for a file that does not exist.
    system->initWithFile(plistFile);
    system->autorelease();
    return system;
}
bool ParticleSystem::initWithFile(const std::string&) {
    return true;
}
void ParticleSystem::resetSystem() {}
void ParticleSystem::stopSystem() {}
bool ParticleSystem::isActive() const {
    return false;
}
// True from creation on, in step with isActive and the zero count, so code that waits for an
// effect to end stops waiting at once.
bool ParticleSystem::isFinished() const {
    return true;
}
size_t ParticleSystem::particleCount() const {
    return 0;
}
bool ParticleSystem::isEmpty() const {
    return true;
}
void ParticleSystem::update(float) {}
void ParticleSystem::draw(Renderer&, const AffineTransform&) {}
void ParticleSystem::onEnter() {
    Node::onEnter();
}

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;
SkeletonAnimation* SkeletonAnimation::create(const std::string& skeletonFile, const std::string& atlasFile,
                                             float skeletonScale) {
    auto* node = new SkeletonAnimation();
    node->initWithFiles(skeletonFile, atlasFile, skeletonScale);
    node->autorelease();
    return node;
}
bool SkeletonAnimation::initWithFiles(const std::string&, const std::string&, float) {
    return true;
}
bool SkeletonAnimation::isEmpty() const {
    return true;
}
// Agrees with hasAnimation: a loop over the names runs zero times, and no name is reported as
// present.
std::vector<std::string> SkeletonAnimation::animationNames() const {
    return {};
}
bool SkeletonAnimation::hasAnimation(const std::string&) const {
    return false;
}
void SkeletonAnimation::setToSetupPose() {}
void SkeletonAnimation::setSlotsToSetupPose() {}
void SkeletonAnimation::clearTracks() {}
void SkeletonAnimation::setAnimation(int, const std::string&, bool) {}
void SkeletonAnimation::addAnimation(int, const std::string&, bool, float) {}
std::string SkeletonAnimation::currentAnimation(int) const {
    return {};
}
void SkeletonAnimation::setTimeScale(float) {}
// Answers 1 whatever setTimeScale was given, as that value is not stored.
float SkeletonAnimation::getTimeScale() const {
    return 1;
}
void SkeletonAnimation::update(float) {}
void SkeletonAnimation::draw(Renderer&, const AffineTransform&) {}
void SkeletonAnimation::onEnter() {
    Node::onEnter();
}

// Fails for any arguments without touching the node. The reason is written only if the caller
// passed somewhere to put it.
bool renderNodeToPng(Node*, int, int, const std::string&, std::string* error) {
    if (error) *error = "off-screen drawing is not available";
    return false;
}

} // namespace eng
