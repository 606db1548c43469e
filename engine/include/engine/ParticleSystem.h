// Particle systems described by property-list files (see engine/docs/particle-format.md).
// A missing or malformed file gives an empty system (no particles) and one log line.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct ParticleConfig; // parsed property list
struct ParticleState;  // live particles

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);

    // Restarts emission from the first particle.
    void resetSystem();
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    bool isActive() const;
    // True once emission has stopped and no particle is alive.
    bool isFinished() const;
    size_t particleCount() const;
    bool isEmpty() const; // the file could not be used
    // Where the live particles are, in the system's own node space (birth order).
    std::vector<Vec2> particlePositions() const;
    // Takes the system out of its parent once it has finished.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void onEnter() override;

    ParticleSystem();

protected:
    ~ParticleSystem() override;

private:
    std::unique_ptr<ParticleConfig> config_;
    std::unique_ptr<ParticleState> state_;
    std::string file_;
    bool autoRemoveOnFinish_ = false;
};

} // namespace eng
