#include "Relayout.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <string>

namespace {

constexpr const char* kTag = "Relayout";
// The running scene's call that looks, frame after frame, for its screen at rest.
constexpr const char* kLookForRestKey = "layOutForTheNewWindow";

// Held for the whole process, so that a host's surface change between two frames reaches the game
// whatever runs then.
eng::Size& gRequested = *new eng::Size();
std::function<void(eng::Size)>& gListener = *new std::function<void(eng::Size)>();

bool hasRequest() {
    return gRequested.width > 0 && gRequested.height > 0;
}

LaysOutAgain* screenOf(eng::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<LaysOutAgain*>(scene->getChildren().front());
}

void layOutTheRunningScreenIfAtRest() {
    eng::Director& director = eng::Director::instance();
    eng::Scene* running = director.getRunningScene();
    if (!running) return;
    if (!hasRequest()) {
        running->unschedule(kLookForRestKey);
        return;
    }
    if (director.getNextScene()) return; // the next screen takes the size up when it is built
    // A finger still down lifts on the screen it pressed: a menu item answers at the lift, and a
    // screen built again under the finger never saw the press begin.
    if (director.hasFingersDown()) return;
    LaysOutAgain* screen = screenOf(running);
    if (!screen || !screen->isAtRest()) return;
    running->unschedule(kLookForRestKey);
    applyRequestedWindowSize();
    director.replaceScene(screen->sceneAtRest());
}

} // namespace

void requestWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        eng::logf(eng::LogLevel::Warning, kTag,
                  "a surface of %d x %d pixels cannot show the game; kept as it was", width, height);
        return;
    }
    eng::Director& director = eng::Director::instance();
    const eng::Size wanted{float(width), float(height)};
    if (wanted == director.getWinSize()) {
        gRequested = {};
        return;
    }
    gRequested = wanted;
    eng::Scene* running = director.getRunningScene();
    if (running && !running->isScheduled(kLookForRestKey))
        running->schedule([](float) { layOutTheRunningScreenIfAtRest(); }, kLookForRestKey);
}

eng::Size requestedWindowSize() {
    return hasRequest() ? gRequested : eng::Size{};
}

void applyRequestedWindowSize() {
    if (!hasRequest()) return;
    const eng::Size size = gRequested;
    gRequested = {};
    eng::Director::instance().setWindowSize(size);
    eng::logf(eng::LogLevel::Info, kTag, "the screens are laid out for %g x %g pixels from now on",
              double(size.width), double(size.height));
    if (gListener) gListener(size);
}

void setWindowSizeListener(std::function<void(eng::Size)> listener) {
    gListener = std::move(listener);
}

void forgetRequestedWindowSize() {
    gRequested = {};
}
