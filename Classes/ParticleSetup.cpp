// ParticleSetup: delayed pop and celebration bursts, each with its sound. The sounds play whatever
// the sound switch says: a finished step is always acknowledged.
#include "ParticleSetup.h"

#include "Layout.h"

#include "engine/Audio.h"
#include "engine/ParticleSystem.h"

namespace {
constexpr int kPopZOrder = 10000;
constexpr int kCelebrationZOrder = 9990;
} // namespace

bool ParticleSetup::init() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void ParticleSetup::ResetParticle(bool complete, eng::Vec2 point, float delay) {
    isCompleteBurst_ = complete;
    burstPoint_ = point;
    // A request still pending keeps its time; this one only changes what it will show.
    scheduleOnce([this](float) { ResetTimer(); }, "ResetTimer", delay);
}

void ParticleSetup::ResetTimer() {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    const Layout layout;

    if (isCompleteBurst_) {
        // The celebration speaks over everything: whatever was still playing is cut off.
        audio.stopAllEffects();
        audio.playEffect("particle 2.mp3");
    } else {
        audio.playEffect("particle 1.mp3");
    }
    eng::ParticleSystem* burst =
        eng::ParticleSystem::create(isCompleteBurst_ ? "Complete_Particle.plist" : "pop.plist");
    if (!burst) return;
    burst->setScale(layout.sx, layout.sy);
    burst->setPosition(isCompleteBurst_ ? eng::Vec2(layout.W * 0.5f, layout.H) : burstPoint_);
    addChild(burst, isCompleteBurst_ ? kCelebrationZOrder : kPopZOrder);
    burst->resetSystem();
}
