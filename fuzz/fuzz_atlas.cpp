// Feeds arbitrary bytes to the atlas reader, under a small skeleton whose one attachment uses the
// region "face", then poses and draws it: a bad atlas must give an empty skeleton with a log line,
// never a crash or a hang.
#include "FuzzSupport.h"

#include "engine/SkeletonAnimation.h"

namespace {

const char* kSkeleton = R"({"bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 20}],
  "slots": [{"name": "face", "bone": "head", "attachment": "face"}],
  "attachments": {"face": {"width": 40, "height": 40}},
  "animations": {"nod": {"bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}]}}}}})";

void writePageOnce() {
    static bool written = false;
    if (written) return;
    written = true;
    std::vector<uint8_t> rgb(size_t(64 * 64 * 3), 180);
    eng::writePngRgb(fuzzing::scratchDir() + "fuzz-page.png", 64, 64, rgb);
    const std::string skeleton = kSkeleton;
    fuzzing::writeFile("fuzz-atlas.json", reinterpret_cast<const uint8_t*>(skeleton.data()), skeleton.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietEngine();
    writePageOnce();
    fuzzing::writeFile("fuzz.atlas", data, size);
    eng::Scene* scene = eng::Scene::create();
    eng::SkeletonAnimation* skeleton = eng::SkeletonAnimation::create("fuzz-atlas.json", "fuzz.atlas", 1.0f);
    scene->addChild(skeleton);
    eng::Director::instance().runWithScene(scene);
    fuzzing::CheckingRenderer renderer;
    skeleton->setAnimation(0, "nod", true);
    for (int frame = 0; frame < 5; ++frame) {
        skeleton->update(0.25f);
        scene->visit(renderer, eng::AffineTransform::identity());
    }
    eng::Director::reset();
    return 0;
}
