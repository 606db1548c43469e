#include "JniSurface.h"

#include "engine/GlesRenderer.h"
#include "engine/Log.h"

namespace jni_host {

namespace {

constexpr const char* kTag = "GameRenderer";

struct Surface {
    eng::GlesRenderer* renderer = nullptr; // owned by the director
    int sceneWidth = 0, sceneHeight = 0;   // the first surface: what the screens are laid out for
    int width = 0, height = 0;             // the current surface
};
Surface gSurface;

void installRenderer(int width, int height) {
    std::unique_ptr<eng::GlesRenderer> renderer = eng::GlesRenderer::create(width, height);
    if (!renderer) {
        eng::logf(eng::LogLevel::Error, kTag, "Nothing can be drawn on this surface (see the line above)");
        return;
    }
    gSurface.renderer = renderer.get();
    eng::Director::instance().setRenderer(std::move(renderer));
}

} // namespace

void surfaceCreated(int width, int height) {
    if (width <= 0 || height <= 0) return; // the game logs it and waits for a real surface
    eng::Director& director = eng::Director::instance();
    if (gSurface.renderer && director.renderer() != gSurface.renderer) gSurface.renderer = nullptr;
    if (gSurface.sceneWidth == 0) {
        gSurface.sceneWidth = width;
        gSurface.sceneHeight = height;
    }
    gSurface.width = width;
    gSurface.height = height;
    if (!gSurface.renderer) {
        installRenderer(gSurface.sceneWidth, gSurface.sceneHeight);
    } else {
        // A new context: the old one took every GL name with it.
        gSurface.renderer->handleContextLoss();
    }
    if (!gSurface.renderer) return;
    const bool sameSize = width == gSurface.sceneWidth && height == gSurface.sceneHeight;
    if (sameSize)
        gSurface.renderer->setViewport(0, 0, 0, 0);
    else
        gSurface.renderer->setViewport(0, 0, width, height);
}

eng::HostTouch touchOnScene(eng::HostTouch touch) {
    if (gSurface.width > 0 && gSurface.height > 0 && gSurface.sceneWidth > 0) {
        touch.x = touch.x * float(gSurface.sceneWidth) / float(gSurface.width);
        touch.y = touch.y * float(gSurface.sceneHeight) / float(gSurface.height);
    }
    return touch;
}

} // namespace jni_host
