// Share: a real tap on the title's share button at 1080 × 1920, with the settings panel open and
// the kitten playing, timed from the frame that delivers the finger's release to the moment the
// host is asked to share the picture (the file is then whole on disk: the game asks only after
// that, which is checked). Frames run back to back after the tap, as a host's do once a frame has
// run late. The director's renderer is the headless software one or OpenGL in a hidden window.
// Then its parts: drawing and reading back, encoding (on the machine's bands, and in one band on
// one thread for comparison), writing the file, and an ordinary title frame, which runs on the
// game thread while the picture is encoded beside it.
#include "BenchDrawing.h"
#include "BenchFigures.h"
#include "BusyScreens.h"
#include "mainScreen_nail.h"

#include "engine/FileUtils.h"
#include "engine/PngEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using bench_support::median;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kTargetMs = 40;
using Clock = std::chrono::steady_clock;

std::map<std::string, std::vector<double>> gTapToShareMs; // by drawing set-up

struct TitleOnStage {
    bench_support::GameHarness game;
    std::unique_ptr<bench_support::DrawingSetup> setup;
    mainScreen_nail* title = nullptr;
    std::string failure;
    std::string path;

    explicit TitleOnStage(bench_support::Drawing drawing) {
        game.setWindowSize(kWidth, kHeight);
        if (!bench_support::reachBusiest(game, bench_support::BusyScreen::Title, failure)) return;
        setup = std::make_unique<bench_support::DrawingSetup>(drawing, kWidth, kHeight);
        if (!setup->ok()) failure = setup->failure();
        title = game.screen<mainScreen_nail>();
        if (!title) {
            failure = "the title is not running";
            return;
        }
        const eng::Rect box = title->settingItem->getBoundingBox();
        game.tap(title->panelMenu->convertToWorldSpace({box.midX(), box.midY()}));
        game.advance(1.2); // the panel slides out and takes taps
        if (!title->shareItem->isEnabled()) failure = "the share button does not take taps";
        path = eng::FileUtils::instance().writablePath() + "Image_Save.png";
    }
    eng::Vec2 shareButton() const {
        const eng::Rect box = title->shareItem->getBoundingBox();
        return title->panelMenu->convertToWorldSpace({box.midX(), box.midY()});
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

void TapToShare(benchmark::State& state, bench_support::Drawing drawing) {
    TitleOnStage stage(drawing);
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    Clock::time_point asked;
    bool wholeWhenAsked = true;
    stage.game.host().setOnCall([&](const testing_support::RecordingHostBridge::Call& call) {
        if (call.method != "SaveImageAndroidJNI") return;
        asked = Clock::now();
        wholeWhenAsked = wholeWhenAsked && isRgbPng(stage.path);
    });
    std::vector<double>& samples = gTapToShareMs[bench_support::drawingName(drawing)];
    for (auto _ : state) {
        stage.game.host().clear();
        std::filesystem::remove(stage.path);
        stage.game.touchDown(0, stage.shareButton());
        const Clock::time_point released = Clock::now();
        stage.game.touchUp(0, stage.shareButton()); // the frame that takes the picture
        for (int frame = 0; frame < 600 && stage.game.host().count("SaveImageAndroidJNI") == 0; ++frame)
            stage.game.frame();
        if (stage.game.host().count("SaveImageAndroidJNI") != 1) {
            state.SkipWithError("the host was not asked once");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(asked - released).count();
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
        stage.title->EnabledPanel(); // rather than waiting out its two seconds
    }
    stage.game.host().setOnCall(nullptr);
    if (!wholeWhenAsked) state.SkipWithError("the host was asked before the file was a whole RGB PNG");
    if (std::filesystem::exists(stage.path))
        state.counters["file_kib"] = double(std::filesystem::file_size(stage.path)) / 1024;
    state.SetLabel(stage.setup->describe());
}

enum class Part { DrawAndReadBack, Encode, EncodeOneBand, WriteFile, TitleFrame };

void SharePart(benchmark::State& state, bench_support::Drawing drawing, Part part) {
    TitleOnStage stage(drawing);
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    eng::SdlRenderer* renderer = stage.setup->renderer();
    const eng::RgbaImage image = renderer->renderNodeForFile(scene, kWidth, kHeight, {0, 0, 0, 1});
    const eng::PixelRows rows{image.pixels.data(), image.width, image.height, size_t(image.width) * 4,
                              image.bgra ? eng::PixelRows::Layout::Bgra : eng::PixelRows::Layout::Rgba};
    const std::string encoded = eng::encodePngRgb(rows);
    for (auto _ : state) {
        switch (part) {
        case Part::DrawAndReadBack:
            benchmark::DoNotOptimize(renderer->renderNodeForFile(scene, kWidth, kHeight, {0, 0, 0, 1}));
            break;
        case Part::Encode:
            benchmark::DoNotOptimize(eng::encodePngRgb(rows));
            break;
        case Part::EncodeOneBand:
            benchmark::DoNotOptimize(eng::encodePngRgb(rows, 1));
            break;
        case Part::WriteFile:
            eng::writeFileAtomically(stage.path, encoded);
            break;
        case Part::TitleFrame:
            stage.game.frame();
            break;
        }
    }
    if (part == Part::EncodeOneBand)
        state.counters["file_kib"] = double(eng::encodePngRgb(rows, 1).size()) / 1024;
    if (part == Part::Encode) state.counters["file_kib"] = double(encoded.size()) / 1024;
    state.SetLabel(stage.setup->describe());
}

} // namespace

int main(int argc, char** argv) {
    using bench_support::Drawing;
    const std::pair<Part, const char*> parts[] = {{Part::DrawAndReadBack, "draw_and_read_back"},
                                                  {Part::Encode, "encode"},
                                                  {Part::EncodeOneBand, "encode_one_band"},
                                                  {Part::WriteFile, "write_file"},
                                                  {Part::TitleFrame, "title_frame"}};
    for (Drawing drawing : {Drawing::Software, Drawing::OpenGL}) {
        const std::string way = bench_support::drawingName(drawing);
        benchmark::RegisterBenchmark(("Share/" + way + "/tap_to_host_call").c_str(), TapToShare, drawing)
            ->Iterations(15)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (const auto& [part, name] : parts)
            benchmark::RegisterBenchmark(("Share/" + way + "/" + name).c_str(), SharePart, drawing, part)
                ->Iterations(10)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [way, samples] : gTapToShareMs) {
        if (samples.empty()) continue;
        const double typical = median(samples);
        std::printf(
            "share at %d x %d, %s: tap to file on disk and host asked %.1f ms median (%.1f - %.1f over "
            "%zu taps); target under %.0f ms: %s\n",
            kWidth, kHeight, way.c_str(), typical, *std::min_element(samples.begin(), samples.end()),
            *std::max_element(samples.begin(), samples.end()), samples.size(), kTargetMs,
            typical < kTargetMs ? "met" : "missed");
    }
    return 0;
}
