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
#include "BusyScreens.h"
#include "GameState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

enum class Start { Warm, Preloaded, Cold };
const char* startName(Start start) {
    return start == Start::Warm ? "warm" : start == Start::Preloaded ? "preloaded" : "cold";
}

void SceneChange(benchmark::State& state, int phase, bench_support::Drawing drawing, Start start) {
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
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - touched).count());
        if (!bench_support::isPhaseRunning(phase)) {
            state.SkipWithError("the phase did not open");
            break;
        }
        // What drawing the same phase costs once it has settled in, for comparison.
        game.advance(0.5);
        setup.timer()->resetDrawingSeconds();
        game.frame();
        drawingSteady = setup.timer()->drawingSeconds() * 1000;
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
                benchmark::RegisterBenchmark(name.c_str(), SceneChange, phase, drawing, start)
                    ->Iterations(5)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
