// The browser host: the game on the page's canvas through WebGL 1 and the engine's OpenGL ES 2
// renderer, touch and mouse input, the back key, sound through Web Audio, and the writable folder
// kept in the browser's storage. Frames come from the browser's animation frames; this is the only
// place that reads the clock.
//
// With "?clock=test" in the page address the game's clock belongs to whoever drives the page (the
// browser test): each granted frame is exactly 1/60 s, as on the desktop's headless runs, so the
// same touches at the same frames give the same pictures; "&seed=N" seeds the game's random
// choices as the desktop's --seed does.
#include "AppEntry.h"
#include "FrameClock.h"
#include "HostBridge.h"
#include "Launch.h"
#include "SurfaceLayout.h"
#include "WebAudioBackend.h"
#include "WebHostBridge.h"
#include "WebInput.h"
#include "mainScreen_nail.h"

#include "engine/Engine.h"
#include "engine/GlesRenderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>

extern "C" {
// web_library.js
void pawvella_storage_mount(const char* path);
void pawvella_storage_save();
void pawvella_watch_back_gesture();
int pawvella_page_asks_for_test_clock();
int pawvella_page_random_seed(); // -1 when the address gives none
int pawvella_page_redraw_mode(); // see RedrawMode
void pawvella_report_moment(const char* name);
void pawvella_report_failure(const char* messageKey);
int pawvella_screen_files_ready(const char* screen);
void pawvella_report_screen(const char* name);
}

namespace {

constexpr const char* kTag = "web";
constexpr const char* kCanvas = "#canvas";
// Where the page's packed resources are unpacked, and where the browser's storage is mounted.
constexpr const char* kResourceDir = "/resources/";
constexpr const char* kDataDir = "/data/";
constexpr double kTestFrameSeconds = 1.0 / 60.0;
// The soft bars beside a screen laid out for another shape of canvas: the lilac of the page and of
// the desktop's bars.
constexpr eng::Color4F kBarColour{0.86f, 0.80f, 0.92f, 1.0f};

// How frames are drawn on the canvas (the page address chooses; the default is the cheapest on a
// machine without a graphics card: see docs/performance.md).
enum class RedrawMode {
    // The canvas keeps its pixels from frame to frame (preserveDrawingBuffer): only the part that
    // changed is drawn again, and a frame that changed nothing draws nothing.
    ChangedPart = 0,
    EveryFrameWhole = 1, // "?redraw=all"
    // The browser's own canvas, which may drop its pixels once they are shown but keeps showing
    // them until something is drawn: a frame that changed nothing is left out, any other is drawn
    // whole ("?redraw=frames").
    ChangedFrames = 2,
};

// The title screen takes touches from this long after it appears.
constexpr double kTitleTakesTouchesAfterSeconds = 0.5;

class WebHost {
public:
    void start() {
        if (pawvella_page_asks_for_test_clock() != 0) clock_.useFixedStep(kTestFrameSeconds);
        eng::FileUtils::instance().setResourceRoot(kResourceDir);
        // WebGL and the renderer's shaders take a while on a slow machine: made while the browser
        // reads the saved progress.
        if (!createRenderer()) {
            pawvella_report_failure("noWebGL"); // the page says it in the player's language
            return;
        }
        pawvella_storage_mount(kDataDir);
    }

    void storageReady(bool lasting) {
        pawvella_report_moment("storageReady");
        if (!lasting)
            eng::logMessage(eng::LogLevel::Warning, kTag,
                            "this browser keeps nothing: progress lasts until the page closes");
        hostcore::setFolders(kResourceDir, kDataDir);
        // The page fetches the resources in packs while the game plays; a screen whose pack has
        // not arrived waits for it.
        eng::FileUtils::instance().setResourceGroupCheck(
            [](const std::string& screen) { return pawvella_screen_files_ready(screen.c_str()) != 0; });
        eng::Settings::setFlushListener([] { pawvella_storage_save(); });
        input_ = std::make_unique<web::WebInput>(kCanvas);
        pawvella_watch_back_gesture();
        emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibilityChange);
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, onContextLost);
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, onContextRestored);

        char* locale = emscripten_run_script_string("navigator.language || ''");
        hostcore::GameStart game;
        game.bridge = std::make_unique<web::WebHostBridge>();
        auto audio = std::make_unique<web::WebAudioBackend>();
        audio_ = audio.get();
        game.sound = std::move(audio);
        game.language = hostcore::languageOfLocale(locale ? locale : "");
        eng::logf(eng::LogLevel::Info, kTag, "canvas %d x %d pixels, language \"%s\"%s", width_, height_,
                  game.language->c_str(), clock_.hasFixedStep() ? ", clock driven by the page" : "");
        if (const int seed = pawvella_page_random_seed(); seed >= 0) game.seed = unsigned(seed);
        game.longestFrameSeconds = hostcore::kBrowserLongestFrameSeconds;
        game.width = width_;
        game.height = height_;
        game::setWindowSizeListener([this](int width, int height) {
            showLaidOutSize({float(width), float(height)});
            eng::logf(eng::LogLevel::Info, kTag, "the game is laid out for the canvas's %d x %d pixels",
                      width, height);
        });
        hostcore::startGame(std::move(game));
        pawvella_report_moment("launched");
        clock_.restartAt(emscripten_get_now() / 1000.0);
        emscripten_set_main_loop_arg(onFrame, this, 0, EM_FALSE);
    }

    // The page gave the canvas a new size (a resize, the tablet turned): the game is laid out for
    // it, at the canvas's own resolution, from the next frame if its screen is at rest, else from
    // its next screen. Until then the screen shows as it was laid out, whole and undistorted, with
    // soft bars beside it.
    void surfaceChanged() {
        if (!renderer_) return;
        emscripten_get_canvas_element_size(kCanvas, &width_, &height_);
        eng::logf(eng::LogLevel::Info, kTag, "canvas now %d x %d pixels", width_, height_);
        game::surfaceResized(width_, height_);
        showLaidOutSize(eng::Director::instance().getWinSize());
    }

    // The renderer draws the size the screens are laid out for, in the largest box of its shape on
    // the canvas: the whole canvas once the game has taken the canvas's size up.
    void showLaidOutSize(eng::Size laidOut) {
        const bool launched = laidOut.width > 0 && laidOut.height > 0;
        const int laidOutWidth = launched ? int(laidOut.width) : width_;
        const int laidOutHeight = launched ? int(laidOut.height) : height_;
        const hostcore::PixelBox box = hostcore::letterbox(laidOutWidth, laidOutHeight, width_, height_);
        const hostcore::PixelBox viewport =
            hostcore::rendererViewport(box, laidOutWidth, laidOutHeight, width_, height_);
        renderer_->setOutputSize(laidOutWidth, laidOutHeight);
        renderer_->setViewport(viewport.x, viewport.y, viewport.width, viewport.height, kBarColour);
        renderer_->forgetDrawnFrames(); // a resized canvas has lost its pixels
    }

    // Another tab of the same browser plays the game now: this one goes quiet for good (its page
    // offers a reload to take the game back).
    void stopPlaying() {
        if (stopped_ || !input_) return;
        stopped_ = true;
        input_->cancelAll();
        game::enterBackground();
        if (eng::AudioBackend* audio = eng::AudioEngine::instance().backend()) audio->pauseAll();
        emscripten_pause_main_loop();
    }

    void grantFrames(int frames) { grantedFrames_ += std::max(frames, 0); }
    unsigned long long frameCount() const { return eng::Director::instance().frameCount(); }
    unsigned long long framesPresented() const { return framesPresented_; }

private:
    bool createRenderer() {
        emscripten_get_canvas_element_size(kCanvas, &width_, &height_);
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 1;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE; // the game covers every pixel; the page shows none through it
        attributes.depth = EM_FALSE;
        attributes.stencil = EM_FALSE;
        attributes.antialias = EM_FALSE;
        attributes.premultipliedAlpha = EM_FALSE;
        const auto redraw = RedrawMode(pawvella_page_redraw_mode());
        attributes.preserveDrawingBuffer = redraw == RedrawMode::ChangedPart ? EM_TRUE : EM_FALSE;
        context_ = emscripten_webgl_create_context(kCanvas, &attributes);
        if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
            eng::logMessage(eng::LogLevel::Error, kTag, "no WebGL on this page");
            return false;
        }
        auto renderer = eng::GlesRenderer::create(width_, height_);
        if (!renderer) return false;
        renderer_ = renderer.get();
        renderer_->setDrawsOnlyChanges(redraw != RedrawMode::EveryFrameWhole);
        if (redraw == RedrawMode::ChangedPart) renderer_->setSurfaceAge(1); // holds the last frame drawn
        eng::Director::instance().setRenderer(std::move(renderer));
        return true;
    }

    static void onFrame(void* host) { static_cast<WebHost*>(host)->frame(); }

    void frame() {
        const double dt = clock_.stepAt(emscripten_get_now() / 1000.0);
        if (clock_.hasFixedStep()) {
            if (grantedFrames_ == 0) return;
            --grantedFrames_;
        }
        if (contextLost_) return;
        const uint64_t framesBefore = renderer_->framesEnded();
        eng::Director::instance().mainLoop(dt);
        if (renderer_->framesEnded() != framesBefore && renderer_->presentedLastFrame()) ++framesPresented_;
        noteStartUpMoments();
        noteScreen();
    }

    // The screen now shown, by its class name, for the page and the tests that drive it.
    void noteScreen() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return;
        eng::Node* screen = scene->getChildren().front();
        std::string name = typeid(*screen).name();
        name.erase(0, name.find_first_not_of("0123456789"));
        if (name == shownScreen_) return;
        shownScreen_ = name;
        pawvella_report_screen(name.c_str());
    }

    void noteStartUpMoments() {
        if (!drewFirstFrame_) {
            drewFirstFrame_ = true;
            pawvella_report_moment("firstFrame");
            audio_->openContext();
        }
        if (titleInteractive_) return;
        eng::Director& director = eng::Director::instance();
        eng::Scene* scene = director.getRunningScene();
        if (!scene || !scene->findInTree<mainScreen_nail>()) return;
        if (titleShownAt_ < 0) {
            titleShownAt_ = director.totalTime();
            pawvella_report_moment("title");
        }
        if (director.totalTime() - titleShownAt_ >= kTitleTakesTouchesAfterSeconds - 1e-6) {
            titleInteractive_ = true;
            pawvella_report_moment("titleInteractive");
        }
    }

    static EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* host) {
        auto* self = static_cast<WebHost*>(host);
        if (self->stopped_) return EM_FALSE;
        eng::AudioBackend* audio = eng::AudioEngine::instance().backend();
        if (event->hidden) {
            self->input_->cancelAll();
            game::enterBackground();
            if (audio) audio->pauseAll();
        } else {
            game::enterForeground();
            if (audio) audio->resumeAll();
            // Nothing promises the page kept the canvas's picture while it was hidden.
            if (self->renderer_) self->renderer_->forgetDrawnFrames();
            self->clock_.restartAt(emscripten_get_now() / 1000.0);
        }
        return EM_FALSE;
    }

    static EM_BOOL onContextLost(int, const void*, void* host) {
        eng::logMessage(eng::LogLevel::Warning, kTag, "the browser took the WebGL context away");
        static_cast<WebHost*>(host)->contextLost_ = true;
        return EM_TRUE; // asks the browser to give it back
    }

    static EM_BOOL onContextRestored(int, const void*, void* host) {
        auto* self = static_cast<WebHost*>(host);
        emscripten_webgl_make_context_current(self->context_);
        self->renderer_->handleContextLoss();
        // The game restores what it keeps on the surface; its screen and state stay as they are.
        game::nativeInit(self->width_, self->height_);
        self->contextLost_ = false;
        eng::logMessage(eng::LogLevel::Info, kTag, "WebGL context restored");
        return EM_TRUE;
    }

    hostcore::FrameClock clock_;
    int grantedFrames_ = 0;
    unsigned long long framesPresented_ = 0; // frames that drew on the canvas
    int width_ = 0, height_ = 0;             // the canvas's drawing buffer, in pixels
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    eng::GlesRenderer* renderer_ = nullptr; // owned by the director
    std::unique_ptr<web::WebInput> input_;
    web::WebAudioBackend* audio_ = nullptr; // owned by the audio engine
    bool contextLost_ = false;
    bool stopped_ = false;
    bool drewFirstFrame_ = false;
    double titleShownAt_ = -1; // game time the title appeared
    bool titleInteractive_ = false;
    std::string shownScreen_;
};

WebHost gHost;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void pawvella_storage_ready(int lasting) {
    gHost.storageReady(lasting != 0);
}

EMSCRIPTEN_KEEPALIVE void pawvella_stop_playing() {
    gHost.stopPlaying();
}

EMSCRIPTEN_KEEPALIVE void pawvella_back_key() {
    eng::Director::instance().queueBackKey();
}

EMSCRIPTEN_KEEPALIVE void pawvella_surface_changed() {
    gHost.surfaceChanged();
}

// The test clock: lets `frames` more frames run, each 1/60 s.
EMSCRIPTEN_KEEPALIVE void pawvella_grant_frames(int frames) {
    gHost.grantFrames(frames);
}

EMSCRIPTEN_KEEPALIVE double pawvella_frame_count() {
    return double(gHost.frameCount());
}

EMSCRIPTEN_KEEPALIVE double pawvella_frames_presented() {
    return double(gHost.framesPresented());
}
}

int main() {
    pawvella_report_moment("runtimeReady"); // the game's code compiled and its resources unpacked
    gHost.start();
    return 0;
}
