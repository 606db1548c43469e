// Scene change: from the touch on a level button to the end of the first frame that draws the
// phase, at 1080 × 1920, on the headless software renderer and on OpenGL in a hidden window. The
// level screen keeps ready the pictures of the phase it points to (the next to play), so the
// stored progress is set to make the measured phase that one. Warm: the phase was visited before
// and the level screen kept its pictures. Preloaded: another phase was visited in between, which
// let the measured phase's pictures go; the level screen readies them again over its idle frames
// (one picture a frame), and the longest of those frames is reported. Cold: before the touch, the
// texture cache is emptied and every uploaded picture dropped (the level screen's own are uploaded
// again first), so the phase reads, decodes and uploads all it shows. The files stay in the
// operating system's cache. Each iteration is one visit; the time is the machine's, frames driven
// back to back (the game's own wait before the change is one frame).
#include "BenchDrawing.h"
#include "BenchFigures.h"
#include "BusyScreens.h"
#include "GameState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using bench_support::median;

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kColdTargetMs = 100;

// What each case measured, visit by visit, for the lines with their targets at the end.
struct Visits {
    std::vector<double> touchToPictureMs, buildMs, firstDrawMs, steadyDrawMs, longestIdleMs;
};
std::map<std::string, Visits> gVisits; // by case name, in name order

enum class Start { Warm, Preloaded, Cold };
const char* startName(Start start) {
    return start == Start::Warm ? "warm" : start == Start::Preloaded ? "preloaded" : "cold";
}

void SceneChange(benchmark::State& state, const std::string& name, int phase, bench_support::Drawing drawing,
                 Start start) {
    Visits& visits = gVisits[name];
    const int width = 1080, height = 1920;
    const bool cold = start == Start::Cold;
    bench_support::GameHarness game;
    game.setWindowSize(float(width), float(height));
    bench_support::unlockEveryPhase();
    std::string failure;
    if (!bench_support::reachLevelScreen(game, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    // Every button works from this first visit of the level screen on, and from its next visit on
    // the screen points to the measured phase.
    eng::Settings::instance().setInt(kCompletlevelKey, phase - 1);
    eng::Settings::instance().flush();
    bench_support::DrawingSetup setup(drawing, width, height, true);
    if (!setup.ok()) {
        state.SkipWithError(setup.failure().c_str());
        return;
    }
    game.frames(2);

    int frames = 0;
    double longest = 0, building = 0, drawingChange = 0, drawingSteady = 0, longestIdle = 0;
    bool firstVisit = true;
    for (auto _ : state) {
        if (firstVisit || cold) {
            // Warm and preloaded visits follow one earlier visit; cold ones start from nothing
            // every time.
            if (firstVisit && !cold) {
                game.tap(bench_support::levelButtonPoint(phase));
                game.advance(1.0);
                if (!bench_support::returnToLevelScreen(game, failure)) break;
            }
            if (cold) {
                eng::TextureCache::instance().releaseAllRendererData();
                eng::TextureCache::instance().removeAllTextures();
                setup.renderer()->releaseUploadedTextures();
                game.frame(); // the level screen uploads its own pictures again
            }
            firstVisit = false;
        }
        if (start == Start::Preloaded) {
            // Another phase first, then the level screen left to itself for a second.
            const int other = phase == 1 ? 2 : 1;
            game.tap(bench_support::levelButtonPoint(other));
            game.advance(1.0);
            if (!bench_support::returnToLevelScreen(game, failure)) break;
            longestIdle = 0;
            for (int idle = 0; idle < 60; ++idle) {
                const auto frameStart = Clock::now();
                game.frame();
                longestIdle =
                    std::max(longestIdle,
                             std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
            }
        }
        const eng::Vec2 button = bench_support::levelButtonPoint(phase);
        frames = 0;
        longest = 0;
        const auto touched = Clock::now();
        // The frame in which the phase comes: its update part (building the scene) and its drawing.
        auto step = [&](auto&& run) {
            setup.timer()->resetDrawingSeconds();
            const auto frameStart = Clock::now();
            run();
            ++frames;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            longest = std::max(longest, ms);
            if (bench_support::isPhaseRunning(phase)) {
                drawingChange = setup.timer()->drawingSeconds() * 1000;
                building = ms - drawingChange;
            }
        };
        step([&] { game.touchDown(0, button); });
        if (!bench_support::isPhaseRunning(phase)) step([&] { game.touchUp(0, button); });
        while (!bench_support::isPhaseRunning(phase) && frames < 30)
            step([&] { game.frame(); });
        const double touchToPicture = std::chrono::duration<double>(Clock::now() - touched).count();
        state.SetIterationTime(touchToPicture);
        if (!bench_support::isPhaseRunning(phase)) {
            state.SkipWithError("the phase did not open");
            break;
        }
        // What drawing the same phase costs once it has settled in, for comparison.
        game.advance(0.5);
        setup.timer()->resetDrawingSeconds();
        game.frame();
        drawingSteady = setup.timer()->drawingSeconds() * 1000;
        visits.touchToPictureMs.push_back(touchToPicture * 1000);
        visits.buildMs.push_back(building);
        visits.firstDrawMs.push_back(drawingChange);
        visits.steadyDrawMs.push_back(drawingSteady);
        if (start == Start::Preloaded) visits.longestIdleMs.push_back(longestIdle);
        if (!bench_support::returnToLevelScreen(game, failure)) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.counters["frames"] = frames;
    state.counters["longest_ms"] = longest;
    state.counters["build_ms"] = building;
    state.counters["first_draw_ms"] = drawingChange;
    state.counters["steady_draw_ms"] = drawingSteady;
    if (start == Start::Preloaded) state.counters["longest_idle_frame_ms"] = longestIdle;
    state.counters["textures"] = double(eng::TextureCache::instance().size());
    state.SetLabel(setup.describe());
}

} // namespace

int main(int argc, char** argv) {
    for (bench_support::Drawing drawing : {bench_support::Drawing::Software, bench_support::Drawing::OpenGL})
        for (Start start : {Start::Warm, Start::Preloaded, Start::Cold})
            for (int phase = 1; phase <= 4; ++phase) {
                std::string name = std::string("SceneChange/") + bench_support::drawingName(drawing) + "/" +
                                   startName(start) + "/phase" + std::to_string(phase);
                benchmark::RegisterBenchmark(name.c_str(), SceneChange, name, phase, drawing, start)
                    ->Iterations(5)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Warm and preloaded changes must not cost the player a frame: building the phase fits in
    // one, and the phase's first frame draws no slower than its settled ones (a quarter's slack for
    // the spread between single frames). Cold ones, everything read from the files, under 100 ms.
    for (const auto& [name, visits] : gVisits) {
        if (visits.touchToPictureMs.empty()) continue;
        const double toPicture = median(visits.touchToPictureMs);
        if (name.find("/cold/") != std::string::npos) {
            std::printf("%s: touch to picture %.1f ms median; target under %.0f ms: %s\n", name.c_str(),
                        toPicture, kColdTargetMs, toPicture < kColdTargetMs ? "met" : "MISSED");
            continue;
        }
        const double build = median(visits.buildMs), first = median(visits.firstDrawMs),
                     steady = median(visits.steadyDrawMs);
        const bool met = build < kFrameMs && first <= steady * 1.25;
        std::printf("%s: touch to picture %.1f ms, building %.1f ms, first draw %.1f ms against %.1f ms "
                    "settled (medians); target under one frame: %s",
                    name.c_str(), toPicture, build, first, steady, met ? "met" : "MISSED");
        if (!visits.longestIdleMs.empty())
            std::printf("; longest idle frame while readying %.1f ms", median(visits.longestIdleMs));
        std::printf("\n");
    }
    return 0;
}
