#include "JniSurface.h"

#include "engine/GlesRenderer.h"
#include "engine/Log.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace jni_host {

namespace {

constexpr const char* kTag = "GameRenderer";

// Written on the rendering thread by native init, read by the touch doors on any thread.
struct SurfaceSizes {
    int sceneWidth = 0, sceneHeight = 0; // the first surface: what the screens are laid out for
    int width = 0, height = 0;           // the current surface
};

struct Surface {
    eng::GlesRenderer* renderer = nullptr; // owned by the director
    EGLContext context = EGL_NO_CONTEXT;   // the context the renderer's GL objects live in
    std::mutex sizesMutex;
    SurfaceSizes sizes; // under sizesMutex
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

// A context handle alone does not tell: a lost context's handle may come back for the next one.
// The renderer's own objects still being there does.
bool isTheRenderersContext(EGLContext current) {
    return current != EGL_NO_CONTEXT && current == gSurface.context &&
           gSurface.renderer->holdsObjectsInCurrentContext();
}

} // namespace

SurfaceChange surfaceCreated(int width, int height) {
    if (width <= 0 || height <= 0) return SurfaceChange::NoSurface;
    eng::Director& director = eng::Director::instance();
    if (gSurface.renderer && director.renderer() != gSurface.renderer) gSurface.renderer = nullptr;
    SurfaceSizes sizes;
    {
        std::lock_guard lock(gSurface.sizesMutex);
        if (gSurface.sizes.sceneWidth == 0) {
            gSurface.sizes.sceneWidth = width;
            gSurface.sizes.sceneHeight = height;
        }
        gSurface.sizes.width = width;
        gSurface.sizes.height = height;
        sizes = gSurface.sizes;
    }
    const EGLContext current = eglGetCurrentContext();
    SurfaceChange change = SurfaceChange::NewContext;
    if (!gSurface.renderer) {
        installRenderer(sizes.sceneWidth, sizes.sceneHeight);
    } else if (isTheRenderersContext(current)) {
        change = SurfaceChange::SameContext;
    } else {
        // A new context: the old one took every GL name with it.
        gSurface.renderer->handleContextLoss();
    }
    if (!gSurface.renderer) return change;
    gSurface.context = current;
    // A new surface, or the same one after a rotation: whatever its buffers hold is not a frame
    // the renderer can build on.
    gSurface.renderer->forgetDrawnFrames();
    const bool sameSize = width == sizes.sceneWidth && height == sizes.sceneHeight;
    if (sameSize)
        gSurface.renderer->setViewport(0, 0, 0, 0);
    else
        gSurface.renderer->setViewport(0, 0, width, height);
    return change;
}

void renderFrame(double seconds, std::optional<int> bufferAge) {
    eng::Director& director = eng::Director::instance();
    eng::GlesRenderer* renderer = director.renderer() == gSurface.renderer ? gSurface.renderer : nullptr;
    if (renderer) {
        const bool onlyChanges = bufferAge.has_value();
        if (renderer->drawsOnlyChanges() != onlyChanges) renderer->setDrawsOnlyChanges(onlyChanges);
        const int age = std::max(0, bufferAge.value_or(0));
        // A buffer of unknown contents is presented whatever the frame holds: drawn whole, never
        // left out because nothing changed.
        if (onlyChanges && age == 0) renderer->forgetDrawnFrames();
        renderer->setSurfaceAge(age);
    }
    const uint64_t framesBefore = renderer ? renderer->framesEnded() : 0;
    director.mainLoop(seconds);
    // No frame drawn (the game paused): the host presents a buffer all the same, and the frames
    // the renderer remembers no longer match the buffers' ages.
    if (renderer && renderer->drawsOnlyChanges() && renderer->framesEnded() == framesBefore)
        renderer->forgetDrawnFrames();
}

eng::HostTouch touchOnScene(eng::HostTouch touch) {
    SurfaceSizes sizes;
    {
        std::lock_guard lock(gSurface.sizesMutex);
        sizes = gSurface.sizes;
    }
    if (sizes.width > 0 && sizes.height > 0 && sizes.sceneWidth > 0) {
        touch.x = touch.x * float(sizes.sceneWidth) / float(sizes.width);
        touch.y = touch.y * float(sizes.sceneHeight) / float(sizes.height);
    }
    return touch;
}

} // namespace jni_host
