// ParticleSetup: the invisible layer a play scene puts over its content to show a short particle
// burst with its sound: a small pop where the player just finished something, or a celebration
// across the top of the screen when a whole step is done. Bursts are asked for with a delay; one
// pending request absorbs the next ones (the last kind and point win, the first time stays).
#pragma once

#include "engine/Layer.h"

class ParticleSetup : public eng::Layer {
public:
    static ParticleSetup* create() { return eng::createAutoreleased<ParticleSetup>(); }
    bool init() override;

    // `point` is in window coordinates; `complete` asks for the celebration instead of a pop.
    void ResetParticle(bool complete, eng::Vec2 point, float delay);
    // Fires the recorded burst now.
    void ResetTimer();

    bool isCompleteBurst() const { return isCompleteBurst_; }
    eng::Vec2 burstPoint() const { return burstPoint_; }

public:
    ParticleSetup() = default;

private:
    bool isCompleteBurst_ = false;
    eng::Vec2 burstPoint_;
};
