// Share: the title screen drawn off-screen at 1080 × 1920 and saved as the RGB PNG the share sheet
// gets, as the title's share button does it (`eng::renderNodeToPng`), with the director's renderer
// being the headless software one or OpenGL in a hidden window. Then its parts: drawing and
// reading back, dropping alpha, and writing the PNG.
#include "BenchDrawing.h"
#include "BusyScreens.h"

#include "engine/RenderTexture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct TitleOnStage {
    bench_support::GameHarness game;
    std::unique_ptr<bench_support::DrawingSetup> setup;
    std::string failure;
    std::string path;

    explicit TitleOnStage(bench_support::Drawing drawing) {
        game.setWindowSize(kWidth, kHeight);
        if (!bench_support::reachBusiest(game, bench_support::BusyScreen::Title, failure)) return;
        setup = std::make_unique<bench_support::DrawingSetup>(drawing, kWidth, kHeight);
        if (!setup->ok()) failure = setup->failure();
        game.frames(2);
        path = game.writableDir() + "/Image_Save.png";
    }
};

// The saved file is a PNG of the right size with RGB colour and no alpha (colour type 2).
bool isRgbPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    int w = 0, h = 0;
    return eng::readPngSize(bytes, w, h) && w == kWidth && h == kHeight && bytes.size() > 25 &&
           bytes[25] == 2;
}

void Share(benchmark::State& state, bench_support::Drawing drawing) {
    TitleOnStage title(drawing);
    if (!title.failure.empty()) {
        state.SkipWithError(title.failure.c_str());
        return;
    }
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    for (auto _ : state)
        if (!eng::renderNodeToPng(scene, kWidth, kHeight, title.path)) state.SkipWithError("not saved");
    if (!isRgbPng(title.path)) state.SkipWithError("the saved file is not a 1080 x 1920 RGB PNG");
    state.counters["file_kib"] = double(std::filesystem::file_size(title.path)) / 1024;
    state.SetLabel(title.setup->describe());
}

void ShareParts(benchmark::State& state, bench_support::Drawing drawing, int part) {
    TitleOnStage title(drawing);
    if (!title.failure.empty()) {
        state.SkipWithError(title.failure.c_str());
        return;
    }
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    eng::SdlRenderer* renderer = title.setup->renderer();
    eng::RgbaImage image = renderer->renderNodeOffscreen(scene, kWidth, kHeight, {0, 0, 0, 1});
    std::vector<uint8_t> rgb = image.toRgb();
    for (auto _ : state) {
        switch (part) {
        case 0:
            benchmark::DoNotOptimize(renderer->renderNodeOffscreen(scene, kWidth, kHeight, {0, 0, 0, 1}));
            break;
        case 1:
            benchmark::DoNotOptimize(image.toRgb());
            break;
        default:
            eng::writePngRgb(title.path, kWidth, kHeight, rgb);
            break;
        }
    }
    state.SetLabel(title.setup->describe());
}

} // namespace

int main(int argc, char** argv) {
    using bench_support::Drawing;
    for (Drawing drawing : {Drawing::Software, Drawing::OpenGL}) {
        const std::string way = bench_support::drawingName(drawing);
        benchmark::RegisterBenchmark(("Share/" + way).c_str(), Share, drawing)
            ->Iterations(10)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        const char* parts[] = {"draw_and_read_back", "drop_alpha", "write_png"};
        for (int part = 0; part < 3; ++part)
            benchmark::RegisterBenchmark(("Share/" + way + "/" + parts[part]).c_str(), ShareParts, drawing,
                                         part)
                ->Iterations(10)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
