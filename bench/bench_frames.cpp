// Frame cost: the time one frame of the real game takes on each screen at its busiest, at two
// window sizes, with nothing drawn, with the headless software renderer and with OpenGL in a
// hidden window (run under Xvfb: Mesa's llvmpipe). The screens are reached by playing through
// touches with nothing drawn; then the renderer is attached, two frames upload the pictures, and a
// fixed run of 1/60 s frames is measured. Time is wall-clock per frame; CPU is the whole process's
// (the rasteriser's threads included).
#include "BenchDrawing.h"
#include "BusyScreens.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using bench_support::BusyScreen;
using bench_support::Drawing;

void FrameCost(benchmark::State& state, BusyScreen screen, int width, int height, Drawing drawing) {
    bench_support::GameHarness game;
    game.setWindowSize(float(width), float(height));
    bench_support::unlockEveryPhase();
    std::string failure;
    if (!bench_support::reachBusiest(game, screen, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    bench_support::DrawingSetup setup(drawing, width, height);
    if (!setup.ok()) {
        state.SkipWithError(setup.failure().c_str());
        return;
    }
    game.frames(2);

    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.frame();
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longest_ms"] = longest;
    if (setup.renderer()) state.counters["draw_calls"] = setup.renderer()->drawCallsLastFrame();
    state.SetLabel(setup.describe());
}

void registerAll() {
    const BusyScreen screens[] = {BusyScreen::Title, BusyScreen::Phase1, BusyScreen::Phase2,
                                  BusyScreen::Phase4};
    const std::pair<int, int> sizes[] = {{768, 1024}, {1080, 1920}};
    for (Drawing drawing : {Drawing::Off, Drawing::Software, Drawing::OpenGL})
        for (auto [w, h] : sizes)
            for (BusyScreen screen : screens) {
                std::string name = std::string("FrameCost/") + bench_support::drawingName(drawing) + "/" +
                                   bench_support::screenName(screen) + "/" + std::to_string(w) + "x" +
                                   std::to_string(h);
                auto* bench = benchmark::RegisterBenchmark(name.c_str(), FrameCost, screen, w, h, drawing)
                                  ->Iterations(bench_support::framesToMeasure(screen))
                                  ->UseRealTime()
                                  ->MeasureProcessCPUTime();
                bench->Unit(drawing == Drawing::Off ? benchmark::kMicrosecond : benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
