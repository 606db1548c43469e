/*
 * Turns host calls into work on the engine's director and the one AppDelegate. The first
 * nativeInit with a usable size creates and runs the application; later ones find the director's
 * view already set and only restore graphics. Life-cycle, resize, scaling and ad calls go through
 * onGame, which runs them at once or queues them by comparing the caller with the stored thread
 * id. shutdown clears that id along with the application.
 */
#include "AppEntry.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "HostBridge.h"
#include "Language.h"
#include "Layout.h"
#include "Relayout.h"
#include "ViewScaling.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Settings.h"
#include "engine/Texture.h"

#include <atomic>
#include <memory>
#include <thread>

namespace game {

namespace {

// Never destroyed: a host's rendering thread may still be in a frame while the process exits.
std::unique_ptr<AppDelegate>& gApplication = *new std::unique_ptr<AppDelegate>();
std::function<void()>& gComeToForegroundListener = *new std::function<void()>();
// The host's rendering thread; unset until the first native init.
std::atomic<std::thread::id> gGameThread;

// A default id means no native init has happened yet, so any thread passes and its work runs
// immediately instead of waiting for frames that may not come.
bool onGameThread() {
    const std::thread::id gameThread = gGameThread.load();
    return gameThread == std::thread::id() || gameThread == std::this_thread::get_id();
}

// Runs `work` now on the game thread, or queues it for the next frame from any other thread.
void onGame(std::function<void()> work) {
    if (onGameThread())
        work();
    else
        eng::Director::instance().runOnGameThread(std::move(work));
}

void restoreGraphicsAfterSurfaceLoss() {
    // The old graphics context took its textures with it; pictures reload as they are drawn.
    eng::TextureCache::instance().releaseAllRendererData();
    eng::logf(eng::LogLevel::Info, "AppEntry", "event_come_to_foreground");
    // Runs last, once the old texture data has been released.
    if (gComeToForegroundListener) gComeToForegroundListener();
}

void showMessageBox(const char* text) {
    if (HostBridge* host = hostBridge())
        host->showMessageBox(text, text);
    else
        eng::logf(eng::LogLevel::Info, "AppEntry", "Message box: %s", text);
}

void storeAdAvailable(bool available) {
    eng::Settings& settings = eng::Settings::instance();
    // False after a video has been shown, until the next availability call sets it again.
    settings.setBool(kIsAdColonyAdAvailableKey, available);
    settings.flush();
}

} // namespace

void nativeInit(int width, int height) {
    // Stored before anything else, so that work passed to onGame during launch runs directly, and
    // a host that returns with a new rendering thread is recognised.
    gGameThread.store(std::this_thread::get_id());
    eng::Director& director = eng::Director::instance();
    // Launching sets this flag in AppDelegate.
    if (director.hasView()) {
        restoreGraphicsAfterSurfaceLoss();
        return;
    }
    // A size such as 0 x 1080 stops here with no view set, so the next call still counts as the
    // first.
    if (width <= 0 || height <= 0) {
        eng::logf(eng::LogLevel::Error, "AppEntry",
                  "Surface of %d x %d pixels cannot show the game; waiting for another", width, height);
        return;
    }
    // Must precede run(), since the first scene is laid out from the window size.
    director.setWindowSize({float(width), float(height)});
    gApplication = std::make_unique<AppDelegate>();
    gApplication->run();
}

void enterBackground() {
    onGame([] {
        if (gApplication) gApplication->applicationDidEnterBackground();
    });
}

void enterForeground() {
    onGame([] {
        if (gApplication) gApplication->applicationWillEnterForeground();
    });
}

void surfaceResized(int width, int height) {
    onGame([width, height] { requestWindowSize(width, height); });
}

void setWindowSizeListener(std::function<void(int width, int height)> listener) {
    // An empty listener is passed on as empty; wrapped in the lambda below it would look set and
    // throw when called.
    if (!listener) {
        ::setWindowSizeListener({});
        return;
    }
    ::setWindowSizeListener(
        [listener = std::move(listener)](eng::Size size) { listener(int(size.width), int(size.height)); });
}

void onScaleMyView(const char* text) {
    // The text is copied because queued work can outlive the host's buffer; null becomes an empty
    // string.
    onGame([copy = std::string(text ? text : "")] { receiveHostViewScale(copy); });
}

void onAdColonyAdAvailable() {
    onGame([] {
        showMessageBox("AdColony ad Available");
        storeAdAvailable(true);
    });
}

void onAdColonyVideoShown() {
    onGame([] {
        showMessageBox("AdColony Video Compelte");
        storeAdAvailable(false);
    });
}

void onSaveShareCallback() {}

void setDeviceLanguageCode(const std::string& code) {
    ::setDeviceLanguageCode(code);
}

void setRandomSeed(unsigned seed) {
    seedGameRandom(seed);
}

std::vector<std::string> knownDeviceLanguageCodes() {
    return knownDeviceCodes();
}

void setComeToForegroundListener(std::function<void()> listener) {
    gComeToForegroundListener = std::move(listener);
}

CanvasSize authoredCanvasSize() {
    return {int(Layout::kCanvasWidth), int(Layout::kCanvasHeight)};
}

bool isLaunched() {
    return gApplication != nullptr;
}

bool isGameThread() {
    return onGameThread();
}

// The come-to-foreground listener stays installed.
void shutdown() {
    eng::Director::reset();
    eng::AutoreleasePool::instance().drain();
    gApplication.reset();
    resetGameState();
    forgetRequestedWindowSize();
    // Back to the default id, so any thread counts as the game thread until the next nativeInit.
    gGameThread.store(std::thread::id());
}

} // namespace game
