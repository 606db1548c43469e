// The desktop host: a portrait SDL window (or, headless, a memory surface) that sets up the engine,
// hands the game its surface size, language and host bridge, and drives the frames in real time.
// It is the only place that reads the wall clock. The game is laid out once for its surface; the
// window may then be resized or made fullscreen and shows that surface letterboxed. Around the
// game the host keeps what a desktop adds: a quit that asks first, volume keys, the window as it
// was last left.
#include "AppEntry.h"
#include "Autoplay.h"
#include "DesktopHostBridge.h"
#include "DesktopInput.h"
#include "DesktopNotices.h"
#include "DesktopOptions.h"
#include "HostBridge.h"
#include "WindowLayout.h"

#include "engine/Engine.h"
#include "engine/GlesRenderer.h"
#include "engine/SdlAudio.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kTag = "desktop";
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// After a stall (a dragged window, a debugger) the game steps this much at most, so actions
// and timers do not leap ahead.
constexpr double kLongestFrameSeconds = 0.1;
// Where vsync does not pace the frames (software drawing, a virtual X server), at most this many.
constexpr double kUnpacedFramesPerSecond = 60.0;
// How long the back key is held on the title before the window closes: longer than a child's
// press, short enough for a parent.
constexpr double kQuitHoldSeconds = 1.5;
constexpr int kVolumeStepPercent = 10;
// The sides of a letterboxed window: a soft lilac from the game's own palette.
constexpr eng::Color4F kBarColour{0.86f, 0.80f, 0.92f, 1.0f};
// The first picture the game shows: a resource folder without it holds no asset pack.
constexpr const char* kPackMarker = "Splash_ipad_Potrait@Normal.png";
// Beside the executable once installed: <prefix>/bin/pawvella and <prefix>/share/pawvella/Resources.
constexpr const char* kInstalledResources = "../share/pawvella/Resources";
// The window's icon, made by the asset generator with the launcher's icons.
constexpr const char* kIconFile = "pawvella-icon-256.png";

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

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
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

class Host {
public:
    Host(desktop::DesktopOptions options, std::chrono::steady_clock::time_point mainStarted)
        : options_(std::move(options)), mainStarted_(mainStarted) {}

    // The process's exit code: 0 played and closed, 1 could not run, 2 a bad folder.
    int run() {
        if (int failed = start()) {
            stop();
            return failed;
        }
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
    int start() {
        if (options_.verbose) eng::setLogMinimumLevel(eng::LogLevel::Debug);
        if (options_.headless) {
            // No display and no speakers: SDL's dummy drivers, drawing into memory.
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        const bool videoDriverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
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
        eng::FileUtils::instance().setResourceRoot(resources);

        std::string data = desktop::dataDirectory(options_, environment);
        if ((options_.autoplay || options_.headless) && options_.dataDir.empty()) {
            // A fresh install, and the player's own progress stays untouched; gone at exit.
            if (!freshData_.make(options_.autoplay ? "pawvella-autoplay-" : "pawvella-headless-")) {
                std::fprintf(stderr, "pawvella: cannot make a temporary data folder\n");
                return 1;
            }
            data = freshData_.path();
        }
        std::filesystem::create_directories(data, ec);
        eng::FileUtils::instance().setWritablePath(data);
        eng::logf(eng::LogLevel::Info, kTag, "resources %s, data %s", resources.c_str(), data.c_str());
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
        audio_ = audio.get();
        eng::AudioEngine::instance().setBackend(std::move(audio));

        int surfaceWide = options_.width, surfaceHigh = options_.height;
        std::unique_ptr<eng::SdlRenderer> renderer;
        const bool gles = !options_.headless && options_.renderer == desktop::WindowRenderer::Gles;
        if (options_.headless) {
            renderer = eng::SdlRenderer::createHeadless(surfaceWide, surfaceHigh);
        } else {
            if (int failed = openWindow(surfaceWide, surfaceHigh, gles)) return failed;
            if (gles) {
                if (!startGles(surfaceWide, surfaceHigh)) return 1;
            } else {
                renderer = eng::SdlRenderer::createForWindow(window_, options_.vsync);
            }
        }
        if (!renderer && !gles_) {
            std::fprintf(stderr, "pawvella: nothing to draw with (see the log above)\n");
            return 1;
        }
        if (renderer) installSdlRenderer(std::move(renderer), surfaceWide, surfaceHigh);
        if (!options_.screenshot.empty() && !options_.headless && options_.frames == 0)
            keepFrameCopy(); // the window's last frame is saved at exit

        width_ = surfaceWide;
        height_ = surfaceHigh;
        input_ = std::make_unique<desktop::DesktopInput>(surfaceWide, surfaceHigh);
        if (window_) {
            notices_ = std::make_unique<desktop::DesktopNotices>(surfaceWide, surfaceHigh);
            fitToWindow();
        }
        std::string pictures =
            options_.headless ? std::string() : desktop::picturesDirectory(environment, readWholeFile);
        installHostBridge(std::make_unique<desktop::DesktopHostBridge>(
            window_, [this] { askToQuit(); }, pictures,
            [this](const std::string& copy) { tellWhereCopied(copy); }));
        std::string language = options_.languageCode.empty()
                                   ? desktop::deviceLanguageCode(environment, preferredLocales())
                                   : desktop::languageOfLocale(options_.languageCode);
        if (!options_.languageCode.empty()) warnOfUnknownLanguage(language);
        eng::logf(eng::LogLevel::Info, kTag, "device language \"%s\"", language.c_str());
        game::setDeviceLanguageCode(language);
        if (options_.seed) game::setRandomSeed(*options_.seed);
        game::nativeInit(surfaceWide, surfaceHigh);
        return 0;
    }

    void installSdlRenderer(std::unique_ptr<eng::SdlRenderer> renderer, int surfaceWide, int surfaceHigh) {
        const game::CanvasSize canvas = game::authoredCanvasSize();
        const auto [drawnWide, drawnHigh] =
            desktop::frameResolution(options_, renderer->fillsOnCpu(), canvas.width, canvas.height);
        renderer->setRenderResolution(drawnWide, drawnHigh);
        if (drawnWide > 0 && (drawnWide < surfaceWide || drawnHigh < surfaceHigh))
            eng::logf(eng::LogLevel::Info, kTag, "drawing frames at up to %d x %d, stretched to the window",
                      drawnWide, drawnHigh);
        renderer->setOutputSize(surfaceWide, surfaceHigh);
        renderer_ = renderer.get();
        eng::Director::instance().setRenderer(std::move(renderer));
    }

    // Our OpenGL ES 2 renderer in the window's context (see openWindow), drawing a scene of the
    // surface's size.
    bool startGles(int surfaceWide, int surfaceHigh) {
        SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
        auto gles = eng::GlesRenderer::create(surfaceWide, surfaceHigh);
        if (!gles) return false;
        gles->setPresenter([this] {
            if (keepsFrameCopy_) frameCopy_ = readWholeWindow(); // the swap leaves the buffer undefined
            SDL_GL_SwapWindow(window_);
        });
        gles_ = gles.get();
        eng::Director::instance().setRenderer(std::move(gles));
        return true;
    }

    // What the window shows, bars and all: the letterboxed picture is only part of it.
    eng::RgbaImage readWholeWindow() {
        int wide = 0, high = 0;
        SDL_GL_GetDrawableSize(window_, &wide, &high);
        gles_->setViewport(0, 0, 0, 0);
        gles_->setOutputSize(wide, high);
        eng::RgbaImage image = gles_->readPixels();
        fitToWindow();
        return image;
    }

    void keepFrameCopy() {
        if (renderer_) renderer_->setKeepsFrameCopy(true);
        keepsFrameCopy_ = true;
    }

    // Opens the window: the size asked for, else as it was last left, else fitting the screen;
    // never larger than the screen (a larger surface is shown smaller, letterboxed). For our
    // OpenGL ES 2 renderer the window gets an ES 2 context where the driver has one (Mesa does),
    // else desktop OpenGL 2.1, which reads the same shaders; no depth or stencil buffer.
    int openWindow(int& surfaceWide, int& surfaceHigh, bool gles) {
        SDL_Rect usable{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(0, &usable);
        configPath_ = desktop::desktopConfigPath(environment);
        remembered_ = desktop::readRememberedDesktop(configPath_);
        volumePercent_ = remembered_.volumePercent;
        if (!options_.sizeGiven) {
            if (remembered_.width > 0) {
                surfaceWide = remembered_.width, surfaceHigh = remembered_.height;
            } else {
                std::tie(surfaceWide, surfaceHigh) = desktop::defaultWindowSize(usable.w, usable.h);
            }
        }
        fullscreen_ = options_.fullscreen || (!options_.sizeGiven && remembered_.fullscreen);
        int windowWide = surfaceWide, windowHigh = surfaceHigh;
        if (usable.w > 0 && usable.h > 0 && (windowWide > usable.w || windowHigh > usable.h)) {
            const desktop::PixelBox fits =
                desktop::letterbox(surfaceWide, surfaceHigh, usable.w, usable.h * 95 / 100);
            windowWide = fits.width, windowHigh = fits.height;
        }
        windowedWide_ = windowWide, windowedHigh_ = windowHigh;
        const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                             (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                             (gles ? SDL_WINDOW_OPENGL : 0);
        for (bool es : {true, false}) {
            if (gles) {
                SDL_GL_ResetAttributes();
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
                SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
                SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
            }
            window_ = SDL_CreateWindow("Pawvella", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWide,
                                       windowHigh, flags);
            if (!window_) {
                std::fprintf(stderr, "pawvella: cannot open a window: %s\n", SDL_GetError());
                return 1;
            }
            if (!gles) break;
            glContext_ = SDL_GL_CreateContext(window_);
            if (glContext_) break;
            eng::logf(eng::LogLevel::Warning, kTag, "no OpenGL %s context: %s", es ? "ES 2" : "2.1",
                      SDL_GetError());
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (gles && !glContext_) {
            std::fprintf(stderr, "pawvella: no OpenGL context for --renderer gles (see the log above)\n");
            return 1;
        }
        SDL_SetWindowMinimumSize(window_, 120, 160);
        setWindowIcon();
        return 0;
    }

    void setWindowIcon() {
        const std::string icon = eng::FileUtils::instance().resourceRoot() + "/" + kIconFile;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string file = readWholeFile(icon);
        std::vector<unsigned char> bytes(file.begin(), file.end());
        if (bytes.empty() || !eng::decodePng(bytes, w, h, rgba)) return;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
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

    // ---- Letterbox, fullscreen, the remembered window

    // Shows the surface as large as fits in the window as it is now, on whichever renderer draws.
    void fitToWindow() {
        int outputWide = 0, outputHigh = 0, windowWide = 0, windowHigh = 0;
        if (renderer_)
            SDL_GetRendererOutputSize(renderer_->sdlRenderer(), &outputWide, &outputHigh);
        else
            SDL_GL_GetDrawableSize(window_, &outputWide, &outputHigh);
        SDL_GetWindowSize(window_, &windowWide, &windowHigh);
        const desktop::PixelBox box = desktop::letterbox(width_, height_, outputWide, outputHigh);
        const bool whole = outputWide == width_ && outputHigh == height_;
        // The renderers count from the bottom.
        const int x = whole ? 0 : box.x, y = whole ? 0 : outputHigh - box.y - box.height;
        const int wide = whole ? 0 : box.width, high = whole ? 0 : box.height;
        if (renderer_) renderer_->setViewport(x, y, wide, high, kBarColour);
        if (gles_) {
            gles_->setOutputSize(width_, height_);
            gles_->setViewport(x, y, wide, high, kBarColour);
        }
        input_->setWindowSize(windowWide, windowHigh);
        if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED))
            windowedWide_ = windowWide, windowedHigh_ = windowHigh;
    }

    void toggleFullscreen() {
        fullscreen_ = !fullscreen_;
        if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            eng::logf(eng::LogLevel::Warning, kTag, "cannot switch fullscreen: %s", SDL_GetError());
            fullscreen_ = !fullscreen_;
        }
        eng::logf(eng::LogLevel::Info, kTag, "fullscreen %s", fullscreen_ ? "on" : "off");
        fitToWindow();
    }

    void rememberWindow() {
        if (!window_ || options_.autoplay || configPath_.empty()) return;
        const desktop::RememberedDesktop kept{windowedWide_, windowedHigh_, fullscreen_, volumePercent_};
        if (!desktop::writeRememberedDesktop(configPath_, kept))
            eng::logf(eng::LogLevel::Warning, kTag, "cannot remember the window in %s", configPath_.c_str());
    }

    // ---- Quitting from the title, volume, notes

    // The title's back key asks the host to close: it closes only once the key has been held for
    // a while. A press already let go (a child's tap) shows the question for no more than a frame.
    void askToQuit() {
        if (!window_) return;
        quitHeldSeconds_ = 0;
        quitAsked_ = true;
        notices_->showQuitProgress(0);
    }

    void stepQuitConfirmation(double dt) {
        if (!quitAsked_) return;
        if (!input_->isBackKeyHeld()) {
            quitAsked_ = false;
            notices_->showQuitProgress(-1);
            return;
        }
        quitHeldSeconds_ += dt;
        notices_->showQuitProgress(quitHeldSeconds_ / kQuitHoldSeconds);
        if (quitHeldSeconds_ >= kQuitHoldSeconds) quitRequested_ = true;
    }

    void changeVolume(int stepPercent) {
        volumePercent_ = std::clamp(volumePercent_ + stepPercent, 0, 100);
        applyVolume();
        notices_->showVolume(volumePercent_);
        eng::logf(eng::LogLevel::Info, kTag, "volume %d %%", volumePercent_);
    }

    void applyVolume() { audio_->setMasterVolume(float(volumePercent_) / 100.0f); }

    void tellWhereCopied(const std::string& copy) {
        if (!notices_) return;
        std::string shown = copy;
        if (const char* home = environment("HOME");
            home && *home && shown.rfind(std::string(home) + "/", 0) == 0)
            shown = "~" + shown.substr(std::strlen(home));
        notices_->showNote("Picture saved: " + shown);
    }

    // ---- Running

    void runHeadless() {
        eng::Director& director = eng::Director::instance();
        for (int frame = 1; frame <= options_.frames; ++frame) {
            for (const desktop::ScriptedTap& tap : options_.taps) {
                // The game counts from the bottom-left; the host hands over top-left pixels.
                eng::HostTouch touch{desktop::DesktopInput::kMouseFinger, tap.x, float(height_) - tap.y};
                if (tap.frame == frame) director.queueTouches(eng::TouchPhase::Began, {touch});
                if (tap.frame == frame - 1) director.queueTouches(eng::TouchPhase::Ended, {touch});
            }
            director.mainLoop(kHeadlessFrameSeconds);
            if (frame == 1) reportFirstFrame();
        }
    }

    // For start-up measurements (--verbose): the time is also given on the steady clock, which a
    // parent process can compare with the moment it started this one.
    void reportFirstFrame() {
        const auto now = std::chrono::steady_clock::now();
        eng::logf(eng::LogLevel::Debug, kTag,
                  "first frame drawn %.2f ms into main, at %.3f ms on the steady clock",
                  std::chrono::duration<double, std::milli>(now - mainStarted_).count(),
                  std::chrono::duration<double, std::milli>(now.time_since_epoch()).count());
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
        applyVolume();
        // With vsync the display paces the frames; without it (or where the driver ignores it, as
        // software drawing and virtual X servers do) the loop sleeps off the rest of each frame.
        const double refresh = displayRefreshRate(window_);
        const double period = 1.0 / (options_.vsync ? refresh : std::min(refresh, kUnpacedFramesPerSecond));
        const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
        const Uint64 started = SDL_GetPerformanceCounter();
        Uint64 last = started, nextFrame = started;
        int drawn = 0;
        for (int frame = 1; !quitRequested_; ++frame) {
            pollEvents();
            if (quitRequested_) break;
            if (options_.frames > 0 && frame == options_.frames && !options_.screenshot.empty())
                keepFrameCopy();
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            const double dt = std::min(double(frameStart - last) / ticksPerSecond, kLongestFrameSeconds);
            last = frameStart;
            stepQuitConfirmation(dt);
            notices_->update(dt);
            if (quitRequested_) break;
            director.mainLoop(dt);
            if (!inBackground_ && ++drawn == 1) reportFirstFrame();
            if (options_.frames > 0 && frame >= options_.frames) break;
            // Sleep until the next frame is due, from a fixed schedule so frames do not drift
            // below the rate; after a stall the schedule starts again from now.
            nextFrame += Uint64(period * ticksPerSecond);
            const Uint64 now = SDL_GetPerformanceCounter();
            if (nextFrame > now)
                SDL_Delay(Uint32(double(nextFrame - now) / ticksPerSecond * 1000.0));
            else if (double(now - nextFrame) / ticksPerSecond > period)
                nextFrame = now;
        }
        const double seconds = double(SDL_GetPerformanceCounter() - started) / ticksPerSecond;
        eng::logf(eng::LogLevel::Debug, kTag, "drew %d frames in %.1f s (%.1f a second)", drawn, seconds,
                  seconds > 0 ? drawn / seconds : 0.0);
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
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    fitToWindow();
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

    void handleKey(const SDL_KeyboardEvent& key) {
        if (key.repeat) return;
        const SDL_Keycode code = key.keysym.sym;
        const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
        if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER)))
            toggleFullscreen();
        else if (code == SDLK_PLUS || code == SDLK_EQUALS || code == SDLK_KP_PLUS)
            changeVolume(kVolumeStepPercent);
        else if (code == SDLK_MINUS || code == SDLK_KP_MINUS)
            changeVolume(-kVolumeStepPercent);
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
        rememberWindow();
        if (game::isLaunched()) game::shutdown();
        notices_.reset();
        // The renderer goes before its window, the sound device before SDL.
        eng::Director::instance().setRenderer(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        audio_ = nullptr;
        installHostBridge(nullptr);
        eng::resetEngine();
        if (glContext_) SDL_GL_DeleteContext(glContext_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdlStarted_) SDL_Quit();
        freshData_.remove();
    }

    desktop::DesktopOptions options_;
    std::chrono::steady_clock::time_point mainStarted_;
    SDL_Window* window_ = nullptr;
    eng::SdlRenderer* renderer_ = nullptr; // owned by the director
    eng::GlesRenderer* gles_ = nullptr;    // the same, with --renderer gles
    SDL_GLContext glContext_ = nullptr;    // with gles_
    bool keepsFrameCopy_ = false;
    eng::RgbaImage frameCopy_; // gles_'s last frame, when kept
    std::unique_ptr<desktop::DesktopInput> input_;
    std::unique_ptr<desktop::DesktopNotices> notices_; // with a window only
    TemporaryFolder freshData_;                        // headless or autoplay without --data-dir
    int width_ = 0, height_ = 0;                       // the game's surface
    bool sdlStarted_ = false;
    bool quitRequested_ = false;
    bool inBackground_ = false;
    bool fullscreen_ = false;
    int windowedWide_ = 0, windowedHigh_ = 0; // the window's size when last not fullscreen
    std::string configPath_;
    desktop::RememberedDesktop remembered_;
    int volumePercent_ = 100;
    eng::SdlAudioBackend* audio_ = nullptr; // owned by the engine's AudioEngine
    bool quitAsked_ = false;
    double quitHeldSeconds_ = 0;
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
