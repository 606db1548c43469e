// Frame cost: the time one frame of the real game takes on each screen at its busiest, at two
// window sizes, with nothing drawn, with the headless software renderer, with SDL's OpenGL
// renderer and with our OpenGL ES 2 renderer in a hidden window (run under Xvfb: Mesa's
// llvmpipe); drawn as the desktop host draws (at the canvas
// size, stretched, when the window is larger) and, for the larger window, at every pixel
// ("-full"). The screens are reached by playing through touches with nothing drawn; then the
// renderer is attached, two frames upload the pictures, and a fixed run of 1/60 s frames is
// measured. Time is wall-clock per frame; CPU is the whole process's (the rasteriser's threads
// included).
#include "BenchDrawing.h"
#include "BusyScreens.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using bench_support::BusyScreen;
using bench_support::Drawing;

void FrameCost(benchmark::State& state, BusyScreen screen, int width, int height, Drawing drawing,
               bench_support::Resolution resolution) {
    bench_support::GameHarness game;
    game.setWindowSize(float(width), float(height));
    bench_support::unlockEveryPhase();
    std::string failure;
    if (!bench_support::reachBusiest(game, screen, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    bench_support::DrawingSetup setup(drawing, width, height, false, resolution);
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
    if (eng::SdlRenderer* renderer = setup.renderer()) {
        state.counters["draw_calls"] = renderer->drawCallsLastFrame();
        // Pixels handed to the rasteriser, in screens of what it draws at.
        const eng::Size drawn = renderer->drawnSizeLastFrame();
        const double screenPixels = double(drawn.width) * double(drawn.height);
        state.counters["filled_screens"] = renderer->pixelsFilledLastFrame() / screenPixels;
        state.counters["blended_screens"] = renderer->pixelsBlendedLastFrame() / screenPixels;
    }
    if (eng::GlesRenderer* gles = setup.gles()) state.counters["draw_calls"] = gles->drawCallsLastFrame();
    state.SetLabel(setup.describe());
}

void registerAll() {
    using bench_support::Resolution;
    const BusyScreen screens[] = {BusyScreen::Title, BusyScreen::Phase1, BusyScreen::Phase2,
                                  BusyScreen::Phase4};
    const std::pair<int, int> sizes[] = {{768, 1024}, {1080, 1920}};
    for (Drawing drawing : {Drawing::Off, Drawing::Software, Drawing::OpenGL, Drawing::Gles})
        for (auto [w, h] : sizes)
            for (Resolution resolution : {Resolution::AsTheHost, Resolution::Full}) {
                // Nothing drawn, or a window no larger than the canvas, gives the same either way;
                // our OpenGL ES 2 renderer always draws every pixel.
                const bool reducible = drawing != Drawing::Off && drawing != Drawing::Gles && w > 768;
                if (resolution == Resolution::Full && !reducible) continue;
                for (BusyScreen screen : screens) {
                    std::string name = std::string("FrameCost/") + bench_support::drawingName(drawing) +
                                       (resolution == Resolution::Full && reducible ? "-full" : "") + "/" +
                                       bench_support::screenName(screen) + "/" + std::to_string(w) + "x" +
                                       std::to_string(h);
                    auto* bench = benchmark::RegisterBenchmark(name.c_str(), FrameCost, screen, w, h, drawing,
                                                               resolution)
                                      ->Iterations(bench_support::framesToMeasure(screen))
                                      ->UseRealTime()
                                      ->MeasureProcessCPUTime();
                    bench->Unit(drawing == Drawing::Off ? benchmark::kMicrosecond : benchmark::kMillisecond);
                }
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
