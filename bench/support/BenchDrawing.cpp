/*
 * Puts a renderer of a chosen kind into the director for a benchmark, names it for the printed
 * figures, and reads the process's memory use. DrawingSetup opens a hidden window where the kind
 * needs one, builds the renderer on it, wraps it in a TimedRenderer if asked, and hands ownership
 * to the director, keeping plain pointers for later questions. A step that fails returns null and
 * leaves its reason as text, which ends up in the setup's failure_. The window has to outlive the
 * renderer drawing into it, so teardown empties the director first.
 */
#include "BenchDrawing.h"

#include "AppEntry.h"
#include "engine/Director.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace bench_support {

const char* drawingName(Drawing drawing) {
    switch (drawing) {
    case Drawing::Off:
        return "update";
    case Drawing::Software:
        return "software";
    case Drawing::OpenGL:
        return "opengl";
    case Drawing::Gles:
        return "gles";
    }
    // Reached only by a value that the switch does not list.
    return "?";
}

std::unique_ptr<HiddenGlWindow> HiddenGlWindow::open(int width, int height, std::string& failure,
                                                     bool openGlEs) {
    // The video subsystem is started only if nothing else has started it, and it stays running
    // when the window closes.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1"); // naming the driver turns batching off; the host has it on
    // Owned from here on, so an early return destroys it; the destructor copes with a window or
    // context that was never made.
    std::unique_ptr<HiddenGlWindow> opened(new HiddenGlWindow());
    // The kind of context is chosen before the window (on X11 it decides between GLX and EGL).
    SDL_GL_ResetAttributes();
    if (openGlEs) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    }
    opened->window_ = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                       height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!opened->window_) {
        failure = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    return opened;
}

HiddenGlWindow::~HiddenGlWindow() {
    // The context goes before the window it was made for.
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<eng::Renderer>
HiddenGlWindow::makeGlesRenderer(int width, int height, eng::GlesRenderer*& gles, std::string& failure) {
    // Creating the context also makes it current, which the calls below rely on. If a later step
    // fails, the context stays in glContext_ for the destructor to delete.
    glContext_ = SDL_GL_CreateContext(window_);
    SDL_GL_ResetAttributes(); // SDL's own OpenGL renderer, made later, asks for its own
    if (!glContext_) {
        failure = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    // Without this a swap could wait for the display's refresh, and the frame times would measure
    // that wait.
    SDL_GL_SetSwapInterval(0);
    auto renderer = eng::GlesRenderer::create(width, height);
    if (!renderer) {
        failure = "no OpenGL ES 2 renderer";
        return nullptr;
    }
    // A borrowed pointer, set only on success; the caller owns the renderer.
    gles = renderer.get();
    renderer->setPresenter([window = window_] { SDL_GL_SwapWindow(window); });
    return renderer;
}

std::unique_ptr<eng::SdlRenderer> HiddenGlWindow::makeRenderer(std::string& failure) {
    auto renderer = eng::SdlRenderer::createForWindow(window_, false);
    // The driver hint is only a preference: SDL may fall back to another driver, so the name is
    // checked to keep its figures from passing as OpenGL's.
    if (!renderer || renderer->driverName() != "opengl") {
        failure =
            "no OpenGL renderer (got " + (renderer ? renderer->driverName() : std::string("none")) + ")";
        return nullptr;
    }
    return renderer;
}

std::string HiddenGlWindow::describeGl() {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up at run time through SDL. glGetString needs a current context, hence the plain
    // "opengl" when there is none.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return "opengl";
    const GLubyte* name = getString(GL_RENDERER);
    return std::string("opengl on ") + (name ? reinterpret_cast<const char*>(name) : "?");
}

namespace {
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void TimedRenderer::beginFrame(eng::Color4F clearColour) {
    // The clock runs from here until the inner endFrame returns, so work done between the two
    // calls counts too. Frames of 4 ms and 6 ms add 0.010 to seconds_.
    started_ = now();
    inner_->beginFrame(clearColour);
}

void TimedRenderer::endFrame() {
    inner_->endFrame();
    seconds_ += now() - started_;
}

DrawingSetup::DrawingSetup(Drawing drawing, int width, int height, bool timed, Resolution resolution)
    : drawing_(drawing) {
    std::unique_ptr<eng::SdlRenderer> renderer;
    switch (drawing) {
    case Drawing::Off:
        return;
    case Drawing::Gles: {
        window_ = HiddenGlWindow::open(width, height, failure_, true);
        std::unique_ptr<eng::Renderer> gles;
        if (window_) gles = window_->makeGlesRenderer(width, height, gles_, failure_);
        // failure_ already holds the reason, and the director keeps whatever renderer it had.
        if (!gles) return;
        if (timed) {
            auto timer = std::make_unique<TimedRenderer>(std::move(gles));
            // Taken before the move; moving a unique_ptr leaves the object at the same address, so
            // timer_ stays valid while the director keeps the renderer.
            timer_ = timer.get();
            gles = std::move(timer);
        }
        eng::Director::instance().setRenderer(std::move(gles));
        return;
    }
    case Drawing::Software:
        renderer = eng::SdlRenderer::createHeadless(width, height);
        if (!renderer) failure_ = "no software renderer";
        break;
    case Drawing::OpenGL:
        window_ = HiddenGlWindow::open(width, height, failure_);
        if (window_) renderer = window_->makeRenderer(failure_);
        break;
    }
    if (!renderer) {
        if (failure_.empty()) failure_ = "no renderer";
        return;
    }
    renderer_ = renderer.get();
    // Done before the moves below, which leave `renderer` null. Only a renderer that fills on the
    // CPU is switched to the authored canvas size; Resolution::Full skips this.
    if (resolution == Resolution::AsTheHost && renderer->fillsOnCpu()) {
        const game::CanvasSize canvas = game::authoredCanvasSize();
        renderer->setRenderResolution(canvas.width, canvas.height);
    }
    if (timed) {
        auto timer = std::make_unique<TimedRenderer>(std::move(renderer));
        timer_ = timer.get();
        eng::Director::instance().setRenderer(std::move(timer));
    } else {
        eng::Director::instance().setRenderer(std::move(renderer));
    }
}

DrawingSetup::~DrawingSetup() {
    // Skipped when this setup installed nothing, so a renderer set by someone else stays.
    // Otherwise the director must let go of the renderer while its window and context still exist.
    if (renderer_ || gles_) eng::Director::instance().setRenderer(nullptr);
    window_.reset();
}

std::string DrawingSetup::describe() const {
    std::string what;
    switch (drawing_) {
    case Drawing::Off:
        return "nothing drawn";
    case Drawing::Software:
        what = "SDL software renderer, headless";
        break;
    case Drawing::OpenGL:
        what = HiddenGlWindow::describeGl();
        if (const char* tuning = std::getenv("LP_PERF")) what += std::string(", LP_PERF=") + tuning;
        break;
    case Drawing::Gles:
        return "our OpenGL ES 2 renderer on " + (gles_ ? gles_->deviceName() : std::string("?"));
    }
    if (renderer_) {
        const eng::Size drawn = renderer_->drawnSizeLastFrame(), output = renderer_->outputSize();
        // Mentioned only when the last frame was drawn smaller than the output: 400x300 on an
        // 800x600 output adds ", drawn at 400x300". A drawn width of 0 adds nothing.
        if (drawn.width > 0 && (drawn.width < output.width || drawn.height < output.height))
            what +=
                ", drawn at " + std::to_string(int(drawn.width)) + "x" + std::to_string(int(drawn.height));
    }
    return what;
}

namespace {
long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    // For "VmRSS:" a line such as "VmRSS:    5124 kB" matches on its first 6 characters; atol then
    // skips the blanks and stops at the unit, giving 5124. The result is -1 if the file cannot be
    // read or has no such field.
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length);
    return -1;
}
} // namespace

long residentKib() {
    return statusKib("VmRSS:");
}
long peakResidentKib() {
    // The high-water mark of the whole process: it does not drop when memory is freed, so an
    // earlier, larger benchmark in the same process still shows.
    return statusKib("VmHWM:");
}

} // namespace bench_support
