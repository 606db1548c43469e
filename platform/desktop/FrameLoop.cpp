#include "FrameLoop.h"

#include "Autoplay.h"
#include "DesktopInput.h"
#include "FrameClock.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace desktop {

namespace {
constexpr const char* kTag = "desktop";
}

FrameLoop::FrameLoop(const DesktopOptions& options, std::chrono::steady_clock::time_point mainStarted)
    : options_(options), mainStarted_(mainStarted) {}

// For start-up measurements (--verbose): the time is also given on the steady clock, which a
// parent process can compare with the moment it started this one.
void FrameLoop::reportFirstFrame() const {
    const auto now = std::chrono::steady_clock::now();
    eng::logf(eng::LogLevel::Debug, kTag,
              "first frame drawn %.2f ms into main, at %.3f ms on the steady clock",
              std::chrono::duration<double, std::milli>(now - mainStarted_).count(),
              std::chrono::duration<double, std::milli>(now.time_since_epoch()).count());
}

void FrameLoop::runHeadless(int surfaceHigh) {
    eng::Director& director = eng::Director::instance();
    hostcore::FrameClock clock;
    clock.useFixedStep(kFixedFrameSeconds);
    for (int frame = 1; frame <= options_.frames; ++frame) {
        for (const ScriptedTap& tap : options_.taps) {
            // The game counts from the bottom-left; the host hands over top-left pixels.
            eng::HostTouch touch{DesktopInput::kMouseFinger, tap.x, float(surfaceHigh) - tap.y};
            if (tap.frame == frame) director.queueTouches(eng::TouchPhase::Began, {touch});
            if (tap.frame == frame - 1) director.queueTouches(eng::TouchPhase::Ended, {touch});
        }
        director.mainLoop(clock.stepAt(0));
        if (frame == 1) reportFirstFrame();
    }
}

bool FrameLoop::runAutoplay(FrameLoopHost* window) {
    struct Driver : autoplay::FrameDriver {
        FrameLoopHost* window;
        hostcore::FrameClock clock;
        explicit Driver(FrameLoopHost* w) : window(w) { clock.useFixedStep(kFixedFrameSeconds); }
        bool frame() override {
            if (window) {
                window->pollEvents();
                if (window->quitRequested()) return false;
            }
            Uint64 start = SDL_GetPerformanceCounter();
            eng::Director::instance().mainLoop(clock.stepAt(0));
            if (window) {
                double spent =
                    double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
                if (spent < kFixedFrameSeconds) SDL_Delay(Uint32((kFixedFrameSeconds - spent) * 1000.0));
            }
            return true;
        }
    } driver(window);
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

void FrameLoop::runWindow(FrameLoopHost& host, double refreshRate) {
    eng::Director& director = eng::Director::instance();
    // With vsync the display paces the frames; without it (or where the driver ignores it, as
    // software drawing and virtual X servers do) the loop sleeps off the rest of each frame.
    const double period =
        1.0 / (options_.vsync ? refreshRate : std::min(refreshRate, kUnpacedFramesPerSecond));
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    const Uint64 started = SDL_GetPerformanceCounter();
    Uint64 nextFrame = started;
    hostcore::FrameClock clock;
    clock.restartAt(double(started) / ticksPerSecond);
    int drawn = 0;
    for (int frame = 1; !host.quitRequested(); ++frame) {
        host.pollEvents();
        if (host.quitRequested()) break;
        if (options_.frames > 0 && frame == options_.frames && !options_.screenshot.empty())
            host.keepFrameCopy();
        const double dt = clock.stepAt(double(SDL_GetPerformanceCounter()) / ticksPerSecond);
        host.stepHost(dt);
        if (host.quitRequested()) break;
        director.mainLoop(dt);
        if (!host.inBackground() && ++drawn == 1) reportFirstFrame();
        if (options_.frames > 0 && frame >= options_.frames) break;
        // Sleep until the next frame is due, from a fixed schedule so frames do not drift below
        // the rate; after a stall the schedule starts again from now.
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

} // namespace desktop
