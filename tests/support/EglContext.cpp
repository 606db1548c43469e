/*
 * Brings up a surfaceless EGL display, picks a configuration and makes a pbuffer and a context
 * current on the calling thread. create() settles what lasts, the display, configuration and size,
 * and leaves the surface and context to make(). That split lets recreate() run destroy() and
 * make() again without choosing anything anew. Failures come back as null or false, with the
 * reason in the caller's string if one was given.
 */
#include "EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

// eglGetError also resets the stored error, so call this straight after the failing call. A failed
// allocation (EGL_BAD_ALLOC) adds " (EGL error 0x3003)" to the text.
std::string eglProblem(const char* what) {
    char code[32];
    std::snprintf(code, sizeof code, " (EGL error 0x%04x)", unsigned(eglGetError()));
    return what + std::string(code);
}

} // namespace

bool eglRequired() {
    return std::getenv("PAWVELLA_REQUIRE_EGL") != nullptr;
}

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string* why) {
    auto fail = [&](std::string message) {
        if (why) *why = std::move(message);
        return nullptr;
    };
    if (width <= 0 || height <= 0) return fail("no surface size");
    // Two rasteriser threads a context keep a machine running many tests side by side usable;
    // a thread count the caller set stays. Mesa reads it when the driver is first loaded.
    setenv("LP_NUM_THREADS", "2", /*overwrite=*/0);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail(eglProblem("no surfaceless EGL display"));
    if (!eglInitialize(display, nullptr, nullptr)) return fail(eglProblem("cannot initialise EGL"));
    // From here an early return runs the destructor, and so destroy(), which needs display_ set.
    std::unique_ptr<EglContext> context(new EglContext());
    context->display_ = display;
    context->width_ = width;
    context->height_ = height;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglProblem("EGL has no OpenGL ES"));
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The call can succeed with no match, so the count is checked too. The colour sizes asked for
    // are minimums.
    if (!eglChooseConfig(display, attributes, &config, 1, &found) || found < 1)
        return fail(eglProblem("no RGBA8 OpenGL ES 2 pbuffer configuration"));
    context->config_ = config;
    if (!context->make(why)) return nullptr;
    return context;
}

bool EglContext::make(std::string* why) {
    auto fail = [&](const char* what) {
        // The message is built before destroy(), whose own EGL calls would replace the error code.
        if (why) *why = eglProblem(what);
        destroy();
        return false;
    };
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) return fail("cannot make a pbuffer");
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) return fail("cannot make an OpenGL ES 2 context");
    if (!eglMakeCurrent(display_, surface_, surface_, context_))
        return fail("cannot make the context current");
    return true;
}

void EglContext::destroy() {
    // EGL puts off destroying a context or surface that is still current, so both are released
    // first. Clearing the handles lets destroy() run twice, as it does when make() fails inside
    // create() and the destructor follows.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
}

// After a failure no context is left, but the display and configuration remain, so it can be
// called again.
bool EglContext::recreate(std::string* why) {
    destroy();
    return make(why);
}

EglContext::~EglContext() {
    // The display stays for the rest of the process: terminating it unloads Mesa's driver, and
    // what the driver still held would then look lost to the leak checker.
    destroy();
}

} // namespace testing_support
