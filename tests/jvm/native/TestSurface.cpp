// The JVM host test's stand-in for a phone's rendering surface: an OpenGL ES 2 context on a
// surface of the given size (the test support's EglContext: Mesa's surfaceless EGL, no display
// needed), current on the thread that asks, as a mobile host's rendering thread has it. The test
// reads back what the surface shows, and destroys the context and makes a new one, as the system
// does when an app comes back from the background. Test-only: never part of the game library.
#include "EglContext.h"

#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
std::unique_ptr<testing_support::EglContext> gSurface;
} // namespace

// ---- org.pawvella.hosttest.TestSurface

extern "C" JNIEXPORT jboolean JNICALL Java_org_pawvella_hosttest_TestSurface_create(JNIEnv*, jclass,
                                                                                    jint width, jint height) {
    gSurface.reset();
    std::string why;
    gSurface = testing_support::EglContext::create(width, height, &why);
    if (!gSurface) std::fprintf(stderr, "TestSurface: %s\n", why.c_str());
    return gSurface ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_org_pawvella_hosttest_TestSurface_destroy(JNIEnv*, jclass) {
    gSurface.reset();
}

// How many textures, shader programs, buffers and framebuffers live in the current context: each
// name up to a bound is asked about (names are small numbers handed out in turn).
extern "C" JNIEXPORT jintArray JNICALL Java_org_pawvella_hosttest_TestSurface_countObjects(JNIEnv* env,
                                                                                           jclass) {
    if (!gSurface) return nullptr;
    constexpr GLuint kMostNames = 1 << 16;
    jint counts[4] = {};
    for (GLuint name = 1; name <= kMostNames; ++name) {
        counts[0] += glIsTexture(name) ? 1 : 0;
        counts[1] += glIsProgram(name) ? 1 : 0;
        counts[2] += glIsBuffer(name) ? 1 : 0;
        counts[3] += glIsFramebuffer(name) ? 1 : 0;
    }
    jintArray result = env->NewIntArray(4);
    if (result) env->SetIntArrayRegion(result, 0, 4, counts);
    return result;
}

// What the surface shows, as 0xAARRGGBB ints, top row first (as a picture file has it); null
// without a surface.
extern "C" JNIEXPORT jintArray JNICALL Java_org_pawvella_hosttest_TestSurface_readPixels(JNIEnv* env,
                                                                                         jclass) {
    if (!gSurface) return nullptr;
    const int width = gSurface->width(), height = gSurface->height();
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    // Errors the game's drawing left are not this read's.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Read the surface itself, and leave the game's drawing state as it was.
    GLint boundFramebuffer = 0, packAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const bool read = glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(boundFramebuffer));
    if (!read) return nullptr;
    std::vector<jint> argb(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row =
            rgba.data() + size_t(height - 1 - y) * size_t(width) * 4; // GL: bottom row first
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + size_t(x) * 4;
            argb[size_t(y) * size_t(width) + size_t(x)] = jint(
                (unsigned(p[3]) << 24) | (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | unsigned(p[2]));
        }
    }
    jintArray result = env->NewIntArray(jsize(argb.size()));
    if (result) env->SetIntArrayRegion(result, 0, jsize(argb.size()), argb.data());
    return result;
}
