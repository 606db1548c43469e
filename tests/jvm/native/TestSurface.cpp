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

// The buffers frames are drawn into and presented from, in turn. One: the pbuffer itself, which
// keeps its pixels (a preserved swap). More: buffers of the surface's size taking turns, as a
// window surface's swap chain does; each holds the frame it was last drawn with.
struct SwapChain {
    std::vector<GLuint> framebuffers, textures; // empty: the pbuffer
    std::vector<long> drawnAt;                  // the frame each buffer last held, -1 none yet
    long frame = 0;
    int current = -1; // the buffer handed out last

    size_t size() const { return drawnAt.size(); }
};
SwapChain gChain;

void resetChain(int buffers) {
    if (!gChain.framebuffers.empty() && gSurface) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(GLsizei(gChain.framebuffers.size()), gChain.framebuffers.data());
        glDeleteTextures(GLsizei(gChain.textures.size()), gChain.textures.data());
    }
    gChain = SwapChain{};
    gChain.drawnAt.assign(size_t(buffers > 1 ? buffers : 1), -1);
    if (buffers <= 1 || !gSurface) return;
    gChain.framebuffers.resize(size_t(buffers));
    gChain.textures.resize(size_t(buffers));
    glGenFramebuffers(buffers, gChain.framebuffers.data());
    glGenTextures(buffers, gChain.textures.data());
    for (int i = 0; i < buffers; ++i) {
        glBindTexture(GL_TEXTURE_2D, gChain.textures[size_t(i)]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, gSurface->width(), gSurface->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, gChain.framebuffers[size_t(i)]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               gChain.textures[size_t(i)], 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gChain.framebuffers[0]);
}

GLuint framebufferOf(int buffer) {
    return gChain.framebuffers.empty() || buffer < 0 ? 0 : gChain.framebuffers[size_t(buffer)];
}

} // namespace

// ---- org.pawvella.hosttest.TestSurface

extern "C" JNIEXPORT jboolean JNICALL Java_org_pawvella_hosttest_TestSurface_create(JNIEnv*, jclass,
                                                                                    jint width, jint height) {
    gSurface.reset();
    std::string why;
    gSurface = testing_support::EglContext::create(width, height, &why);
    if (!gSurface) std::fprintf(stderr, "TestSurface: %s\n", why.c_str());
    resetChain(1);
    return gSurface ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_org_pawvella_hosttest_TestSurface_destroy(JNIEnv*, jclass) {
    gSurface.reset();
    resetChain(1);
}

extern "C" JNIEXPORT void JNICALL Java_org_pawvella_hosttest_TestSurface_useBuffers(JNIEnv*, jclass,
                                                                                    jint buffers) {
    resetChain(buffers);
}

// Binds the buffer the next frame is drawn into and says its age, as EGL_BUFFER_AGE_EXT would:
// 0 for one that holds no frame yet, n for one that holds the frame presented n frames ago.
extern "C" JNIEXPORT jint JNICALL Java_org_pawvella_hosttest_TestSurface_nextBuffer(JNIEnv*, jclass) {
    if (!gSurface) return 0;
    gChain.current = int(size_t(gChain.current + 1) % gChain.size());
    const long drawnAt = gChain.drawnAt[size_t(gChain.current)];
    gChain.drawnAt[size_t(gChain.current)] = gChain.frame;
    const jint age = drawnAt < 0 ? 0 : jint(gChain.frame - drawnAt);
    ++gChain.frame;
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(gChain.current));
    return age;
}

// Paints a square of the buffer the next frame goes to (origin bottom-left), as stale pixels a
// buffer might hold: a frame that draws them again shows whether it drew that part.
extern "C" JNIEXPORT void JNICALL Java_org_pawvella_hosttest_TestSurface_paintSquare(JNIEnv*, jclass, jint x,
                                                                                     jint y, jint size,
                                                                                     jint argb) {
    if (!gSurface) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, size, size);
    glClearColor(float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f,
                 float(argb & 0xff) / 255.0f, float((unsigned(argb) >> 24) & 0xff) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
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

// What the surface shows (the buffer drawn last), as 0xAARRGGBB ints, top row first (as a picture file has
// it); null without a surface.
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
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(gChain.current));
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
