// The host's drawing surface: the game draws with its OpenGL ES 2 renderer into the GL context the
// host makes current on its rendering thread. The first surface fixes the size the game lays its
// screens out at; when the host makes a new surface and context (after the app was in the
// background), the renderer re-makes its GL objects and uploads its pictures again, and a surface
// of another size shows the same screen stretched over it, with its touches mapped back. A native
// init on the context the renderer already draws in (a host calling it from onSurfaceChanged as
// well) keeps every GL object and only takes up the surface's new size.
#pragma once

#include "engine/Director.h"

#include <optional>

namespace jni_host {

enum class SurfaceChange {
    NoSurface,   // no area to draw on: the game logs it and waits for a real surface
    NewContext,  // the first context, or one made after the old one was lost
    SameContext, // the context the renderer already draws in, perhaps with a new size
};

// Called by the host's native init, on its rendering thread with its context current, before the
// game's own native init.
SurfaceChange surfaceCreated(int width, int height);
// One frame of the game on the host's surface. `bufferAge` is what the host knows of the buffer
// it is about to present: none (a host that never says) draws every frame whole, as a surface
// that shows a buffer of unknown contents after every frame call needs; 0 the buffer's contents
// are unknown (drawn whole); n it holds the frame presented n frames ago (EGL_BUFFER_AGE_EXT, or
// 1 for a preserved swap), and only what changed since then is drawn again.
void renderFrame(double seconds, std::optional<int> bufferAge);
// A touch in the current surface's pixels, in the pixels of the surface the game was laid out for.
// Safe from any thread.
eng::HostTouch touchOnScene(eng::HostTouch touch);

} // namespace jni_host
