// An OpenGL ES 2 context for tests, made with EGL on Mesa's surfaceless platform: no display, no X,
// the pixels drawn by Mesa's software rasteriser into a pbuffer that is the context's framebuffer
// 0, as a mobile host's surface is. It can be thrown away and made again, as a mobile OS does to
// the surface of an app sent to the background.
#pragma once

#include <memory>
#include <string>

namespace testing_support {

class EglContext {
public:
    // Makes a context current on this thread drawing into a `width` × `height` surface. Null, with
    // `why` set, where EGL or OpenGL ES 2 cannot be had.
    static std::unique_ptr<EglContext> create(int width, int height, std::string* why = nullptr);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Destroys the context and its surface (every GL name in them dies) and makes a fresh pair
    // current, of the same size. False, with `why` set, when the new one cannot be made.
    bool recreate(std::string* why = nullptr);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    EglContext() = default;
    bool make(std::string* why);
    void destroy();

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    int width_ = 0, height_ = 0;
};

// Tests that need a context skip where EGL cannot be had, unless PAWVELLA_REQUIRE_EGL is set:
// CTest sets it, so on this project's machines (where scripts/setup.sh installs Mesa's EGL) a
// missing context fails them.
bool eglRequired();

} // namespace testing_support
