// Feeds arbitrary bytes to the skeleton and atlas readers (the input is split at the first NUL:
// skeleton JSON before, atlas text after), then plays every animation and draws the pose.
#include "FuzzSupport.h"

#include "engine/SkeletonAnimation.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietEngine();
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t jsonSize = split ? size_t(split - data) : size;
    fuzzing::writeFile("fuzz.json", data, jsonSize);
    if (split)
        fuzzing::writeFile("fuzz.atlas", split + 1, size - jsonSize - 1);
    else
        fuzzing::writeFile("fuzz.atlas", nullptr, 0);

    eng::Scene* scene = eng::Scene::create();
    eng::SkeletonAnimation* kitten = eng::SkeletonAnimation::create("fuzz.json", "fuzz.atlas", 1.0f);
    scene->addChild(kitten);
    eng::Director::instance().runWithScene(scene);
    fuzzing::CheckingRenderer renderer;
    for (const std::string& name : kitten->animationNames()) {
        kitten->setSlotsToSetupPose();
        kitten->clearTracks();
        kitten->setAnimation(0, name, false);
        kitten->addAnimation(0, name, true, 0.1f);
        for (int frame = 0; frame < 20; ++frame)
            kitten->update(0.05f);
        scene->visit(renderer, eng::AffineTransform::identity());
    }
    kitten->setAnimation(0, "no such animation", true);
    kitten->update(0.1f);
    scene->visit(renderer, eng::AffineTransform::identity());
    eng::Director::reset();
    return 0;
}
