// The drawing set-ups the benchmarks compare: nothing drawn, SDL's software renderer into a memory
// surface (headless), SDL's OpenGL renderer into a hidden window, and our OpenGL ES 2 renderer in
// a hidden window's ES 2 context (under Xvfb both are Mesa's llvmpipe rasteriser, whose thread
// count LP_NUM_THREADS sets).
#pragma once

#include "engine/GlesRenderer.h"
#include "engine/SdlRenderer.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace bench_support {

enum class Drawing { Off, Software, OpenGL, Gles };
const char* drawingName(Drawing drawing);

// How many pixels a frame is drawn at: as the desktop host does (the game's 768 × 1024 canvas,
// stretched, when the CPU fills the pixels - which both of these renderers do), or every pixel of
// the window.
enum class Resolution { AsTheHost, Full };

// A hidden window with SDL's OpenGL renderer, without vsync. Destroy the renderer (take it from
// the director) before the window goes.
class HiddenGlWindow {
public:
    // Null, with `failure` set, when there is no display or no OpenGL.
    // With `openGlEs`, the window is made for an OpenGL ES 2 context (makeGlesRenderer).
    static std::unique_ptr<HiddenGlWindow> open(int width, int height, std::string& failure,
                                                bool openGlEs = false);
    ~HiddenGlWindow();
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

    std::unique_ptr<eng::SdlRenderer> makeRenderer(std::string& failure);
    // An OpenGL ES 2 context on the window and our renderer in it, each frame shown with a buffer
    // swap as the desktop host does.
    std::unique_ptr<eng::Renderer> makeGlesRenderer(int width, int height, eng::GlesRenderer*& gles,
                                                    std::string& failure);
    SDL_Window* window() const { return window_; }
    // "opengl on llvmpipe (LLVM 15.0.6, 256 bits)", read from the context once a renderer exists.
    static std::string describeGl();

private:
    HiddenGlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr; // with makeGlesRenderer
};

// Forwards to another renderer and adds up the time spent drawing frames (from the start of a
// frame to the end of its presentation), so a frame's cost can be split into update and drawing.
class TimedRenderer : public eng::Renderer {
public:
    explicit TimedRenderer(std::unique_ptr<eng::Renderer> inner) : inner_(std::move(inner)) {}
    void beginFrame(eng::Color4F clearColour) override;
    void drawTriangles(eng::Texture2D* texture, const eng::Vertex* vertices, int vertexCount,
                       eng::BlendMode blend) override {
        inner_->drawTriangles(texture, vertices, vertexCount, blend);
    }
    void endFrame() override;
    eng::Size outputSize() const override { return inner_->outputSize(); }
    void prepareTexture(eng::Texture2D* texture) override { inner_->prepareTexture(texture); }
    // Seconds spent drawing since the last reset.
    double drawingSeconds() const { return seconds_; }
    void resetDrawingSeconds() { seconds_ = 0; }

private:
    std::unique_ptr<eng::Renderer> inner_;
    double started_ = 0;
    double seconds_ = 0;
};

// Installs the renderer for `drawing` on the director (nothing for Off); keeps the GL window
// alive while it is in use and takes the renderer away first when it goes. With `timed`, the
// director gets a TimedRenderer around it (render-to-texture then makes a renderer of its own, so
// leave it off where that matters).
class DrawingSetup {
public:
    DrawingSetup(Drawing drawing, int width, int height, bool timed = false,
                 Resolution resolution = Resolution::AsTheHost);
    ~DrawingSetup();
    DrawingSetup(const DrawingSetup&) = delete;
    DrawingSetup& operator=(const DrawingSetup&) = delete;

    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    eng::SdlRenderer* renderer() const { return renderer_; }
    eng::GlesRenderer* gles() const { return gles_; }
    TimedRenderer* timer() const { return timer_; }
    // Which renderer draws, for the report.
    std::string describe() const;

private:
    Drawing drawing_;
    std::unique_ptr<HiddenGlWindow> window_;
    eng::SdlRenderer* renderer_ = nullptr; // owned by the director, or by timer_
    eng::GlesRenderer* gles_ = nullptr;    // the same, with Drawing::Gles
    TimedRenderer* timer_ = nullptr;       // owned by the director
    std::string failure_;
};

// Current and peak resident memory of this process, in KiB (VmRSS and VmHWM).
long residentKib();
long peakResidentKib();

} // namespace bench_support
