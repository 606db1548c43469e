// Feeds arbitrary bytes to the particle property-list reader, then runs and draws the system for
// a few seconds: bad files must give an empty system, never a crash, a hang or a runaway.
#include "FuzzSupport.h"

#include "engine/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietEngine();
    fuzzing::writeFile("fuzz.plist", data, size);
    eng::Scene* scene = eng::Scene::create();
    eng::ParticleSystem* system = eng::ParticleSystem::create("fuzz.plist");
    scene->addChild(system);
    eng::Director::instance().runWithScene(scene);
    fuzzing::CheckingRenderer renderer;
    for (int frame = 0; frame < 120; ++frame) {
        system->update(1.0f / 60);
        if (frame % 30 == 0) scene->visit(renderer, eng::AffineTransform::identity());
        if (frame == 60) system->resetSystem();
    }
    system->stopSystem();
    eng::Director::reset();
    return 0;
}
