// The desktop host: a portrait SDL window (or, headless, a memory surface) that sets up the engine,
// hands the game its surface size, language and host bridge, and drives the frames in real time.
// It is the only place that reads the wall clock.
#include "AppEntry.h"
#include "Autoplay.h"
#include "DesktopHostBridge.h"
#include "DesktopInput.h"
#include "DesktopOptions.h"
#include "HostBridge.h"

#include "engine/Engine.h"
#include "engine/GlesRenderer.h"
#include "engine/SdlAudio.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kTag = "desktop";
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// After a stall (a dragged window, a debugger) the game steps this much at most, so actions
// and timers do not leap ahead.
constexpr double kLongestFrameSeconds = 0.1;

const char* environment(const char* name) {
    return std::getenv(name);
}

std::vector<std::string> preferredLocales() {
    std::vector<std::string> locales;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = list; l->language; ++l)
            locales.emplace_back(l->language);
        SDL_free(list);
    }
    return locales;
}

double displayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0)
        return double(mode.refresh_rate);
    return 60.0;
}

bool saveScreenshot(const eng::RgbaImage& image, const std::string& path) {
    std::string error = "nothing was drawn";
    if (!image.empty() && eng::writePngRgb(path, image.width, image.height, image.toRgb(), &error)) {
        std::printf("Screenshot: %s (%d x %d)\n", path.c_str(), image.width, image.height);
        return true;
    }
    std::fprintf(stderr, "pawvella: cannot write the screenshot %s: %s\n", path.c_str(), error.c_str());
    return false;
}

class Host {
public:
    explicit Host(desktop::DesktopOptions options) : options_(std::move(options)) {}

    int run() {
        if (!start()) return 1;
        if (options_.autoplay) {
            bool played = runAutoplay();
            stop();
            return played ? 0 : 1;
        }
        if (options_.headless)
            runHeadless();
        else
            runWindow();
        bool saved = options_.screenshot.empty() ||
                     saveScreenshot(renderer_ ? renderer_->readPixels() : frameCopy_, options_.screenshot);
        stop();
        return saved ? 0 : 1;
    }

private:
    bool start() {
        if (options_.headless) {
            // No display and no speakers: SDL's dummy drivers, drawing into memory.
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "pawvella: cannot start SDL: %s\n", SDL_GetError());
            return false;
        }
        sdlStarted_ = true;

        std::string resources = options_.resourceDir.empty() ? PAWVELLA_RESOURCE_DIR : options_.resourceDir;
        std::error_code ec;
        if (!std::filesystem::is_directory(resources, ec))
            eng::logf(eng::LogLevel::Warning, kTag,
                      "no resource folder at %s: the game will have no pictures", resources.c_str());
        eng::FileUtils::instance().setResourceRoot(resources);
        std::string data = desktop::dataDirectory(options_, environment);
        if (options_.autoplay && options_.dataDir.empty()) {
            // A fresh install, and the player's own progress stays untouched.
            char pattern[] = "/tmp/pawvella-autoplay-XXXXXX";
            const char* fresh = ::mkdtemp(pattern);
            if (fresh) data = std::string(fresh) + "/";
        }
        std::filesystem::create_directories(data, ec);
        eng::FileUtils::instance().setWritablePath(data);
        eng::logf(eng::LogLevel::Info, kTag, "resources %s, data %s", resources.c_str(), data.c_str());

        eng::AudioEngine::instance().setBackend(eng::SdlAudioBackend::create());

        int pixelsWide = options_.width, pixelsHigh = options_.height;
        std::unique_ptr<eng::SdlRenderer> renderer;
        if (options_.headless) {
            renderer = eng::SdlRenderer::createHeadless(pixelsWide, pixelsHigh);
        } else if (options_.renderer == desktop::WindowRenderer::Gles) {
            if (!openGlesWindow(pixelsWide, pixelsHigh)) return false;
        } else {
            window_ = SDL_CreateWindow("Pawvella", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelsWide,
                                       pixelsHigh, SDL_WINDOW_SHOWN);
            if (!window_) {
                std::fprintf(stderr, "pawvella: cannot open a window: %s\n", SDL_GetError());
                return false;
            }
            renderer = eng::SdlRenderer::createForWindow(window_, options_.vsync);
            if (renderer) {
                eng::Size output = renderer->outputSize();
                pixelsWide = int(output.width);
                pixelsHigh = int(output.height);
            }
        }
        if (!renderer && !gles_) {
            std::fprintf(stderr, "pawvella: nothing to draw with (see the log above)\n");
            return false;
        }
        if (renderer) installSdlRenderer(std::move(renderer), pixelsWide, pixelsHigh);
        if (!options_.screenshot.empty() && !options_.headless && options_.frames == 0)
            keepFrameCopy(); // the window's last frame is saved at exit

        input_ = std::make_unique<desktop::DesktopInput>(pixelsWide, pixelsHigh);
        installHostBridge(std::make_unique<desktop::DesktopHostBridge>(window_, [this] {
            if (window_) quitRequested_ = true;
        }));
        std::string language = options_.languageCode.empty()
                                   ? desktop::deviceLanguageCode(environment, preferredLocales())
                                   : desktop::languageOfLocale(options_.languageCode);
        eng::logf(eng::LogLevel::Info, kTag, "device language \"%s\"", language.c_str());
        game::setDeviceLanguageCode(language);
        if (options_.seed) game::setRandomSeed(*options_.seed);
        width_ = pixelsWide;
        height_ = pixelsHigh;
        game::nativeInit(pixelsWide, pixelsHigh);
        return true;
    }

    void installSdlRenderer(std::unique_ptr<eng::SdlRenderer> renderer, int pixelsWide, int pixelsHigh) {
        const game::CanvasSize canvas = game::authoredCanvasSize();
        const auto [drawnWide, drawnHigh] =
            desktop::frameResolution(options_, renderer->fillsOnCpu(), canvas.width, canvas.height);
        renderer->setRenderResolution(drawnWide, drawnHigh);
        if (drawnWide > 0 && (drawnWide < pixelsWide || drawnHigh < pixelsHigh))
            eng::logf(eng::LogLevel::Info, kTag, "drawing frames at up to %d x %d, stretched to the window",
                      drawnWide, drawnHigh);
        renderer_ = renderer.get();
        eng::Director::instance().setRenderer(std::move(renderer));
    }

    // Our OpenGL ES 2 renderer in the window: an ES 2 context where the driver has one (Mesa
    // does), else desktop OpenGL 2.1, which reads the same shaders. No depth or stencil buffer.
    bool openGlesWindow(int& pixelsWide, int& pixelsHigh) {
        for (bool es : {true, false}) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
            window_ = SDL_CreateWindow("Pawvella", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelsWide,
                                       pixelsHigh, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
            if (!window_) {
                std::fprintf(stderr, "pawvella: cannot open a window: %s\n", SDL_GetError());
                return false;
            }
            glContext_ = SDL_GL_CreateContext(window_);
            if (glContext_) break;
            eng::logf(eng::LogLevel::Warning, kTag, "no OpenGL %s context: %s", es ? "ES 2" : "2.1",
                      SDL_GetError());
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (!glContext_) {
            std::fprintf(stderr, "pawvella: no OpenGL context for --renderer gles (see the log above)\n");
            return false;
        }
        SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
        SDL_GL_GetDrawableSize(window_, &pixelsWide, &pixelsHigh);
        auto gles = eng::GlesRenderer::create(pixelsWide, pixelsHigh);
        if (!gles) return false;
        gles->setPresenter([this] {
            if (keepsFrameCopy_) frameCopy_ = gles_->readPixels(); // the swap leaves the buffer undefined
            SDL_GL_SwapWindow(window_);
        });
        gles_ = gles.get();
        eng::Director::instance().setRenderer(std::move(gles));
        return true;
    }

    void keepFrameCopy() {
        if (renderer_) renderer_->setKeepsFrameCopy(true);
        keepsFrameCopy_ = true;
    }

    void runHeadless() {
        eng::Director& director = eng::Director::instance();
        for (int frame = 1; frame <= options_.frames; ++frame) {
            for (const desktop::ScriptedTap& tap : options_.taps) {
                // The game counts from the bottom-left; the host hands over top-left pixels.
                eng::HostTouch touch{desktop::DesktopInput::kMouseFinger, tap.x, float(height_) - tap.y};
                if (tap.frame == frame) director.queueTouches(eng::TouchPhase::Began, {touch});
                if (tap.frame + 1 == frame) director.queueTouches(eng::TouchPhase::Ended, {touch});
            }
            director.mainLoop(kHeadlessFrameSeconds);
        }
    }

    // Plays the whole game by itself; in a window at the display's pace so it can be watched.
    bool runAutoplay() {
        struct Driver : autoplay::FrameDriver {
            Host& host;
            explicit Driver(Host& h) : host(h) {}
            bool frame() override {
                if (!host.options_.headless) {
                    host.pollEvents();
                    if (host.quitRequested_) return false;
                }
                Uint64 start = SDL_GetPerformanceCounter();
                eng::Director::instance().mainLoop(kHeadlessFrameSeconds);
                if (!host.options_.headless) {
                    double spent =
                        double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
                    if (spent < kHeadlessFrameSeconds)
                        SDL_Delay(Uint32((kHeadlessFrameSeconds - spent) * 1000.0));
                }
                return true;
            }
        } driver(*this);
        autoplay::Options options;
        options.screenshotDir = options_.screenshotsDir;
        options.playScriptFile = options_.playScript;
        options.say = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        autoplay::Result result = autoplay::playWholeGame(driver, options);
        std::printf("autoplay %s: %d milestones%s%s\n", result.ok ? "finished" : "FAILED", result.milestones,
                    result.ok ? "" : ": ", result.failure.c_str());
        return result.ok;
    }

    void runWindow() {
        eng::Director& director = eng::Director::instance();
        const double period = 1.0 / displayRefreshRate(window_);
        const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        for (int frame = 1; !quitRequested_; ++frame) {
            pollEvents();
            if (quitRequested_) break;
            if (options_.frames > 0 && frame == options_.frames && !options_.screenshot.empty())
                keepFrameCopy();
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            const double dt = std::min(double(frameStart - last) / ticksPerSecond, kLongestFrameSeconds);
            last = frameStart;
            director.mainLoop(dt);
            if (options_.frames > 0 && frame >= options_.frames) break;
            // Vsync paces the frames; where it does not (software drawing, some X servers),
            // sleep off the rest of the display's frame.
            const double spent = double(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
            if (spent < period * 0.9) SDL_Delay(Uint32((period - spent) * 1000.0));
        }
    }

    void pollEvents() {
        SDL_Event event;
        // In the background nothing is drawn: wait for events instead of spinning.
        bool waited = inBackground_ && SDL_WaitEventTimeout(&event, 100);
        while (waited || SDL_PollEvent(&event)) {
            waited = false;
            if (input_->handle(event)) continue;
            switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                break;
            case SDL_RENDER_DEVICE_RESET:
                // The graphics device lost every texture: upload again and let the game restore
                // what it keeps of the drawing state.
                if (renderer_) renderer_->releaseUploadedTextures();
                eng::TextureCache::instance().releaseAllRendererData();
                game::nativeInit(width_, height_);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (input_->hasTouchesDown()) input_->cancelAll();
                    break;
                default:
                    break;
                }
                break;
            default:
                break;
            }
        }
    }

    void enterBackground() {
        if (inBackground_) return;
        inBackground_ = true;
        input_->cancelAll();
        game::enterBackground();
    }

    void enterForeground() {
        if (!inBackground_) return;
        inBackground_ = false;
        game::enterForeground();
    }

    void stop() {
        game::shutdown();
        // The renderer goes before its window, the sound device before SDL.
        eng::Director::instance().setRenderer(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        installHostBridge(nullptr);
        eng::resetEngine();
        if (glContext_) SDL_GL_DeleteContext(glContext_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdlStarted_) SDL_Quit();
    }

    desktop::DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    eng::SdlRenderer* renderer_ = nullptr; // owned by the director
    eng::GlesRenderer* gles_ = nullptr;    // the same, with --renderer gles
    SDL_GLContext glContext_ = nullptr;    // with gles_
    bool keepsFrameCopy_ = false;
    eng::RgbaImage frameCopy_; // gles_'s last frame, when kept
    std::unique_ptr<desktop::DesktopInput> input_;
    int width_ = 0, height_ = 0;
    bool sdlStarted_ = false;
    bool quitRequested_ = false;
    bool inBackground_ = false;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<desktop::DesktopOptions> options = desktop::parseOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "pawvella: %s\n\n%s", error.c_str(), desktop::usage().c_str());
        return 2;
    }
    if (options->showHelp) {
        std::printf("%s", desktop::usage().c_str());
        return 0;
    }
    return Host(std::move(*options)).run();
}
