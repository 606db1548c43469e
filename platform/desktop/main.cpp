// The desktop host: a portrait SDL window (or, headless, a memory surface) that sets up the engine,
// hands the game its surface size, language and host bridge, and drives the frames in real time.
// The game is laid out once for its surface; the window may then be resized or made fullscreen and
// shows that surface letterboxed. This file wires the host's parts together: the window and its GL
// context (DesktopWindow), the frame loops and their pacing (FrameLoop), the quit confirmation,
// notices and volume (DesktopControls), input (DesktopInput) and the host bridge.
#include "AppEntry.h"
#include "DesktopControls.h"
#include "DesktopHostBridge.h"
#include "DesktopInput.h"
#include "DesktopOptions.h"
#include "DesktopWindow.h"
#include "FrameLoop.h"
#include "HostBridge.h"
#include "Launch.h"
#include "WindowLayout.h"

#include "engine/Engine.h"
#include "engine/GlesRenderer.h"
#include "engine/SdlAudio.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

namespace {

constexpr const char* kTag = "desktop";
// The sides of a letterboxed window: a soft lilac from the game's own palette.
constexpr eng::Color4F kBarColour{0.86f, 0.80f, 0.92f, 1.0f};
// The first picture the game shows: a resource folder without it holds no asset pack.
constexpr const char* kPackMarker = "Splash_ipad_Potrait@Normal.png";
// Beside the executable once installed: <prefix>/bin/pawvella and <prefix>/share/pawvella/Resources.
constexpr const char* kInstalledResources = "../share/pawvella/Resources";

// HOME is always the user's home folder, even for a game started without one.
const char* environment(const char* name) {
    return desktop::processEnvironment(name);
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

// The sound library's own complaints (no card, no mixer) would fill the terminal before the
// game's one-line warning; they go to the debug log instead.
void quietAlsaError(const char* file, int line, const char* function, int error, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    eng::logf(eng::LogLevel::Debug, "alsa", "%s:%d %s: %s%s%s", file, line, function, message,
              error ? ": " : "", error ? snd_strerror(error) : "");
}

// Likewise the Wayland client library, which SDL tries first: without a Wayland session it prints
// "XDG_RUNTIME_DIR is invalid or not set" before the game can say there is no display. Its
// messages go to the debug log; the library is the one SDL loads itself a moment later.
void quietWaylandMessage(const char* format, va_list arguments) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    eng::logf(eng::LogLevel::Debug, "wayland", "%s", message);
}

void quietWaylandMessages() {
    using LogHandler = void (*)(const char*, va_list);
    void* wayland = SDL_LoadObject("libwayland-client.so.0");
    if (!wayland) return; // no Wayland on this machine: nothing to quieten
    if (auto setHandler =
            reinterpret_cast<void (*)(LogHandler)>(SDL_LoadFunction(wayland, "wl_log_set_handler_client")))
        setHandler(quietWaylandMessage);
}

bool hasPack(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / kPackMarker, ec);
}

// The installed resources beside the executable, else the build's own.
std::string defaultResourceFolder() {
    if (char* base = SDL_GetBasePath()) {
        std::string installed = std::string(base) + kInstalledResources;
        SDL_free(base);
        if (hasPack(installed)) return std::filesystem::weakly_canonical(installed).string();
    }
    return PAWVELLA_RESOURCE_DIR;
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

// A folder made for one run and removed with everything in it when the run ends.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { remove(); }
    // False when no folder could be made.
    bool make(const char* prefix) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return false;
        path_ = pattern + "/";
        return true;
    }
    void remove() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Host : private desktop::FrameLoopHost {
public:
    Host(desktop::DesktopOptions options, std::chrono::steady_clock::time_point mainStarted)
        : options_(std::move(options)), loop_(options_, mainStarted) {}

    // The process's exit code: 0 played and closed, 1 could not run, 2 a bad folder.
    int run() {
        if (int failed = start()) {
            stop();
            return failed;
        }
        if (options_.autoplay) {
            bool played = loop_.runAutoplay(options_.headless ? nullptr : this);
            stop();
            return played ? 0 : 1;
        }
        if (options_.headless) {
            loop_.runHeadless(height_);
        } else {
            if (controls_) controls_->applyVolume();
            loop_.runWindow(*this, displayRefreshRate(window_->sdlWindow()));
        }
        bool saved = options_.screenshot.empty() || saveScreenshot(lastFrame_(), options_.screenshot);
        stop();
        return saved ? 0 : 1;
    }

private:
    int start() {
        if (options_.verbose) eng::setLogMinimumLevel(eng::LogLevel::Debug);
        const bool freshDataFolder = (options_.autoplay || options_.headless) && options_.dataDir.empty();
        if (!freshDataFolder && desktop::dataDirectory(options_, environment).empty()) {
            // Never the working folder: the progress would be lost from wherever the game was
            // started next time.
            std::fprintf(stderr,
                         "pawvella: no home folder to keep the game's progress in (HOME is not set and "
                         "the password database has none for this user); give one with --data-dir "
                         "or PAWVELLA_DATA_DIR\n");
            return 2;
        }
        if (options_.headless) {
            // No display and no speakers: SDL's dummy drivers, drawing into memory.
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        const bool videoDriverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (!options_.headless) quietWaylandMessages();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "pawvella: cannot start SDL: %s\n", SDL_GetError());
            return 1;
        }
        sdlStarted_ = true;
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!options_.headless && !videoDriverChosen && (driver == "offscreen" || driver == "dummy")) {
            // SDL falls back to drawing nowhere; a window nobody can see would run until killed.
            std::fprintf(stderr, "pawvella: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                                 "not set); use --headless to run without one\n");
            return 1;
        }

        std::string resources = options_.resourceDir.empty() ? defaultResourceFolder() : options_.resourceDir;
        std::error_code ec;
        if (!options_.resourceDir.empty() && !hasPack(resources)) {
            std::fprintf(stderr, "pawvella: %s %s\n", resources.c_str(),
                         std::filesystem::is_directory(resources, ec)
                             ? "holds no asset pack (build one with `make`, or leave out --resources)"
                             : "is not a folder (--resources wants the folder of the asset pack)");
            return 2;
        }
        if (!std::filesystem::is_directory(resources, ec))
            eng::logf(eng::LogLevel::Warning, kTag,
                      "no resource folder at %s: the game will have no pictures", resources.c_str());
        std::string data = desktop::dataDirectory(options_, environment);
        if (freshDataFolder) {
            // A fresh install, and the player's own progress stays untouched; gone at exit.
            if (!freshData_.make(options_.autoplay ? "pawvella-autoplay-" : "pawvella-headless-")) {
                std::fprintf(stderr, "pawvella: cannot make a temporary data folder\n");
                return 1;
            }
            data = freshData_.path();
        }
        hostcore::setFolders(resources, data);
        if (!options_.screenshotsDir.empty()) {
            std::filesystem::create_directories(options_.screenshotsDir, ec);
            if (!std::filesystem::is_directory(options_.screenshotsDir, ec)) {
                std::fprintf(stderr,
                             "pawvella: --screenshots wants a folder; %s is not one and cannot be made\n",
                             options_.screenshotsDir.c_str());
                return 2;
            }
        }

        snd_lib_error_set_handler(quietAlsaError);
        auto audio = eng::SdlAudioBackend::create();
        eng::SdlAudioBackend* sound = audio.get();
        eng::AudioEngine::instance().setBackend(std::move(audio));

        int surfaceWide = options_.width, surfaceHigh = options_.height;
        std::unique_ptr<eng::Renderer> renderer;
        const bool gles = !options_.headless && options_.renderer == desktop::WindowRenderer::Gles;
        if (options_.headless) {
            renderer = sdlRenderer(eng::SdlRenderer::createHeadless(surfaceWide, surfaceHigh), surfaceWide,
                                   surfaceHigh);
        } else {
            window_ = std::make_unique<desktop::DesktopWindow>();
            if (!window_->open(options_, surfaceWide, surfaceHigh, gles)) return 1;
            if (gles) {
                renderer = glesRenderer(surfaceWide, surfaceHigh);
                if (!renderer) return 1;
            } else {
                renderer = sdlRenderer(windowSdlRenderer(), surfaceWide, surfaceHigh);
            }
        }
        if (!renderer) {
            std::fprintf(stderr, "pawvella: nothing to draw with (see the log above)\n");
            return 1;
        }
        renderer->setOutputSize(surfaceWide, surfaceHigh);
        // A window keeps showing the last frame presented: a still picture costs nothing to show.
        if (window_ && !options_.redrawAll) renderer->setDrawsOnlyChanges(true);
        renderer_ = renderer.get();
        eng::Director::instance().setRenderer(std::move(renderer));
        if (!options_.screenshot.empty() && !options_.headless && options_.frames == 0)
            keepFrameCopy(); // the window's last frame is saved at exit

        width_ = surfaceWide;
        height_ = surfaceHigh;
        input_ = std::make_unique<desktop::DesktopInput>(surfaceWide, surfaceHigh);
        if (window_) {
            controls_ = std::make_unique<desktop::DesktopControls>(surfaceWide, surfaceHigh, sound,
                                                                   window_->rememberedVolumePercent());
            fitToWindow();
        }
        std::string pictures = options_.headless
                                   ? std::string()
                                   : desktop::picturesDirectory(environment, desktop::readDesktopFile);
        hostcore::GameStart game;
        game.bridge = std::make_unique<desktop::DesktopHostBridge>(
            window_ ? window_->sdlWindow() : nullptr,
            [this] {
                if (controls_) controls_->askToQuit();
            },
            pictures,
            [this](const std::string& copy) {
                if (controls_) controls_->tellWhereCopied(copy, environment("HOME"));
            },
            [this](const std::string& folder) {
                if (controls_) controls_->tellCopyFailed(folder, environment("HOME"));
            },
            [this](int languageId) {
                if (controls_) controls_->setLanguage(languageId);
            });
        game.language = options_.languageCode.empty()
                            ? desktop::deviceLanguageCode(environment, preferredLocales())
                            : hostcore::languageOfLocale(options_.languageCode);
        if (!options_.languageCode.empty()) warnOfUnknownLanguage(*game.language);
        game.seed = options_.seed;
        game.width = surfaceWide;
        game.height = surfaceHigh;
        hostcore::startGame(std::move(game));
        return 0;
    }

    // SDL's renderer for the window, as the options ask. Left to choose, the host takes SDL's
    // renderer where a graphics card fills the pixels, and otherwise draws in software on the
    // window's surface: on a CPU rasteriser a whole frame costs about the same either way
    // (docs/performance.md), but the surface keeps its pixels, so a frame that changes a little
    // is drawn and sent only where it changed. The choice rests on what fills the pixels, known
    // once the renderer is made, rather than on timing frames at start-up, which on a loaded
    // machine would pick at random between two nearly equal whole-frame costs.
    std::unique_ptr<eng::SdlRenderer> windowSdlRenderer() {
        SDL_Window* window = window_->sdlWindow();
        if (options_.renderer == desktop::WindowRenderer::Surface)
            return eng::SdlRenderer::createForWindowSurface(window);
        auto renderer = eng::SdlRenderer::createForWindow(window, options_.vsync);
        if (options_.renderer != desktop::WindowRenderer::Automatic || !renderer || !renderer->fillsOnCpu())
            return renderer;
        eng::logf(eng::LogLevel::Info, kTag, "no graphics card (%s): drawing on the window's surface",
                  renderer->driverName().c_str());
        renderer.reset();
        if (auto surface = eng::SdlRenderer::createForWindowSurface(window)) return surface;
        return eng::SdlRenderer::createForWindow(window, options_.vsync);
    }

    // SDL's renderer, headless or in the window. Where it fills the pixels on the CPU it may draw
    // at the authored canvas's size and stretch the frame once.
    std::unique_ptr<eng::Renderer> sdlRenderer(std::unique_ptr<eng::SdlRenderer> renderer, int surfaceWide,
                                               int surfaceHigh) {
        if (!renderer) return nullptr;
        const game::CanvasSize canvas = game::authoredCanvasSize();
        const auto [drawnWide, drawnHigh] =
            desktop::frameResolution(options_, renderer->fillsOnCpu(), canvas.width, canvas.height);
        renderer->setRenderResolution(drawnWide, drawnHigh);
        if (drawnWide > 0 && (drawnWide < surfaceWide || drawnHigh < surfaceHigh))
            eng::logf(eng::LogLevel::Info, kTag, "drawing frames at up to %d x %d, stretched to the window",
                      drawnWide, drawnHigh);
        eng::SdlRenderer* sdl = renderer.get();
        keepFrameCopy_ = [sdl] { sdl->setKeepsFrameCopy(true); };
        lastFrame_ = [sdl] { return sdl->readPixels(); };
        resetDevice_ = [sdl] { sdl->releaseUploadedTextures(); };
        return renderer;
    }

    // Our OpenGL ES 2 renderer in the window's context, drawing a scene of the surface's size.
    std::unique_ptr<eng::Renderer> glesRenderer(int surfaceWide, int surfaceHigh) {
        SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
        auto gles = eng::GlesRenderer::create(surfaceWide, surfaceHigh);
        if (!gles) return nullptr;
        gles->setPresenter([this] {
            if (keepsGlFrameCopy_) glFrameCopy_ = readWholeWindow(); // the swap leaves the buffer undefined
            window_->swapGlBuffers();
        });
        keepFrameCopy_ = [this] { keepsGlFrameCopy_ = true; };
        lastFrame_ = [this] { return glFrameCopy_; };
        resetDevice_ = [] {}; // SDL's own renderers' news: the GL context is the window's
        return gles;
    }

    // What the window shows, bars and all: the letterboxed picture is only part of it.
    eng::RgbaImage readWholeWindow() {
        const auto [wide, high] = window_->pixelSize();
        renderer_->setViewport(0, 0, 0, 0);
        renderer_->setOutputSize(wide, high);
        eng::RgbaImage image = renderer_->readPixels();
        fitToWindow(true);
        return image;
    }

    void keepFrameCopy() override {
        keepFrameCopy_();
        renderer_->forgetDrawnFrames(); // the next frame is presented, and so copied, even if still
    }

    void warnOfUnknownLanguage(const std::string& language) {
        const std::vector<std::string> known = game::knownDeviceLanguageCodes();
        if (std::find(known.begin(), known.end(), language) != known.end()) return;
        std::string codes;
        for (const std::string& code : known)
            codes += (codes.empty() ? "" : " ") + code;
        std::fprintf(stderr,
                     "pawvella: warning: the game has no language \"%s\" (it knows %s); playing in English\n",
                     options_.languageCode.c_str(), codes.c_str());
    }

    // Shows the surface in the window as it is now: as large as fits, or with `keepSize` at the
    // size it was shown at, centred (while the window is being dragged to a new size).
    void fitToWindow(bool keepSize = false) {
        const auto [outputWide, outputHigh] = window_->pixelSize();
        const auto [windowWide, windowHigh] = window_->size();
        desktop::PixelBox box = desktop::letterbox(width_, height_, outputWide, outputHigh);
        if (keepSize && shown_.width > 0)
            box = desktop::centredBox(shown_.width, shown_.height, outputWide, outputHigh);
        shown_ = box;
        const desktop::PixelBox viewport =
            hostcore::rendererViewport(box, width_, height_, outputWide, outputHigh);
        renderer_->setOutputSize(width_, height_);
        renderer_->setViewport(viewport.x, viewport.y, viewport.width, viewport.height, kBarColour);
        renderer_->forgetDrawnFrames();
        // Input counts in the window's own units, which a high-density screen makes fewer.
        const double across = outputWide > 0 ? double(windowWide) / outputWide : 1.0;
        const double down = outputHigh > 0 ? double(windowHigh) / outputHigh : 1.0;
        input_->setWindowSize(windowWide, windowHigh,
                              {int(std::lround(box.x * across)), int(std::lround(box.y * down)),
                               int(std::lround(box.width * across)), int(std::lround(box.height * down))});
        window_->noteWindowedSize();
    }

    static double secondsNow() { return double(SDL_GetTicks64()) / 1000.0; }

    // ---- Around the game's frames in the window

    bool quitRequested() const override {
        return quitRequested_ || (controls_ && controls_->quitConfirmed());
    }
    bool inBackground() const override { return inBackground_; }
    void stepHost(double seconds) override { controls_->step(seconds, input_->isBackKeyHeld()); }

    void pollEvents() override {
        SDL_Event event;
        // In the background nothing is drawn: wait for events instead of spinning.
        bool waited = inBackground_ && SDL_WaitEventTimeout(&event, 100);
        while (waited || SDL_PollEvent(&event)) {
            waited = false;
            if (input_->handle(event)) continue;
            switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true; // the close button, Alt+F4: always a parent's choice
                break;
            case SDL_KEYDOWN:
                handleKey(event.key);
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
                resetDevice_();
                renderer_->forgetDrawnFrames();
                eng::TextureCache::instance().releaseAllRendererData();
                game::nativeInit(width_, height_);
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window.event);
                break;
            default:
                break;
            }
        }
        if (resizeSettling_.settled(secondsNow())) fitToWindow();
    }

    void handleWindowEvent(Uint8 change) {
        // Whatever happened to the window, what it shows may no longer be the last frame.
        if (change == SDL_WINDOWEVENT_EXPOSED || change == SDL_WINDOWEVENT_SIZE_CHANGED ||
            change == SDL_WINDOWEVENT_RESTORED || change == SDL_WINDOWEVENT_SHOWN)
            renderer_->forgetDrawnFrames();
        switch (change) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            fitToWindow(!resizeSettling_.sizeChanged(secondsNow()));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (input_->hasTouchesDown()) input_->cancelAll();
            break;
        default:
            break;
        }
    }

    void handleKey(const SDL_KeyboardEvent& key) {
        if (key.repeat) return;
        const SDL_Keycode code = key.keysym.sym;
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
            window_->toggleFullscreen();
            fitToWindow();
        } else if (code == SDLK_PLUS || code == SDLK_EQUALS || code == SDLK_KP_PLUS) {
            controls_->changeVolume(desktop::DesktopControls::kVolumeStepPercent);
        } else if (code == SDLK_MINUS || code == SDLK_KP_MINUS) {
            controls_->changeVolume(-desktop::DesktopControls::kVolumeStepPercent);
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
        if (window_ && controls_ && !options_.autoplay) window_->remember(controls_->volumePercent());
        if (game::isLaunched()) game::shutdown();
        controls_.reset();
        // The renderer goes before its window, the sound device before SDL.
        eng::Director::instance().setRenderer(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        installHostBridge(nullptr);
        eng::resetEngine();
        window_.reset();
        if (sdlStarted_) SDL_Quit();
        freshData_.remove();
    }

    desktop::DesktopOptions options_;
    desktop::FrameLoop loop_;
    std::unique_ptr<desktop::DesktopWindow> window_; // none headless
    // The renderer (owned by the director), and what the host asks of it beyond drawing, set
    // where it is made.
    eng::Renderer* renderer_ = nullptr;
    std::function<void()> keepFrameCopy_;       // from the next frame on, keep what is shown
    std::function<eng::RgbaImage()> lastFrame_; // what was shown last, when kept (or headless)
    std::function<void()> resetDevice_;         // the graphics device lost every texture
    bool keepsGlFrameCopy_ = false;
    eng::RgbaImage glFrameCopy_;
    std::unique_ptr<desktop::DesktopInput> input_;
    std::unique_ptr<desktop::DesktopControls> controls_; // with a window only
    TemporaryFolder freshData_;                          // headless or autoplay without --data-dir
    int width_ = 0, height_ = 0;                         // the game's surface
    desktop::PixelBox shown_;                            // where it is shown in the window, in pixels
    desktop::ResizeSettling resizeSettling_;
    bool sdlStarted_ = false;
    bool quitRequested_ = false;
    bool inBackground_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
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
    return Host(std::move(*options), started).run();
}
