// Feeds arbitrary bytes to the texture loader as a picture file, then draws it as a sprite and
// asks for its pixels and opaque middle, as the renderers do: a damaged picture must give no
// picture (or an empty one), never a crash or an allocation of the size its header claims.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietEngine();
    fuzzing::writeFile("fuzz.png", data, size);
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* sprite = eng::Sprite::create("fuzz.png");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    eng::Director::instance().runWithScene(scene);
    if (eng::Texture2D* texture = sprite->getTexture()) {
        const int w = texture->pixelsWide(), h = texture->pixelsHigh();
        if (w <= 0 || h <= 0 || w > eng::kLargestPictureSide || h > eng::kLargestPictureSide)
            __builtin_trap();
        const std::vector<uint8_t>& pixels = texture->pixels();
        if (!pixels.empty() && pixels.size() != size_t(w) * size_t(h) * 4) __builtin_trap();
        const eng::TexelRect& core = texture->opaqueCore();
        if (core.x < 0 || core.y < 0 || core.x + core.width > w || core.y + core.height > h) __builtin_trap();
    }
    fuzzing::CheckingRenderer renderer;
    scene->visit(renderer, eng::AffineTransform::identity());
    eng::Director::reset();
    eng::TextureCache::reset(); // the next input is a new file under the same name
    return 0;
}
