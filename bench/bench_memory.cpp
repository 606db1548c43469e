// Memory: the peak resident memory of the desktop host over the whole autoplay run (headless,
// drawn on the software renderer), and whether memory grows when a player goes back and forth:
// ten visits to each phase from the level screen (and back with the back key), drawn at
// 1080 × 1920, counting live engine objects, pictures in the texture cache, the bytes of their
// decoded pixels still in memory and of what the renderer uploaded, and resident memory after
// each visit. Each figure is printed with its target.
#include "BenchDrawing.h"
#include "BusyScreens.h"

#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct HostRun {
    pid_t pid = -1;
    std::string size;
};

HostRun startAutoplay(const std::string& size, const std::string& dataDir) {
    HostRun run;
    run.size = size;
#ifdef PAWVELLA_DESKTOP_HOST
    std::filesystem::remove_all(dataDir);
    std::vector<std::string> arguments{PAWVELLA_DESKTOP_HOST, "--headless", "--autoplay", "--size", size,
                                       "--data-dir",          dataDir};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
#else
    (void)dataDir;
#endif
    return run;
}

constexpr double kAutoplayPeakTargetMiB = 64; // at 1080 × 1920, headless
constexpr double kFlatSlackMiB = 1;           // resident growth from visit 2 to 10 still called flat

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

// True when the run finished and met its target (runs without a target count as met).
bool reportAutoplay(const HostRun& run) {
    if (run.pid < 0) {
        std::printf("autoplay %-10s: no desktop host\n", run.size.c_str());
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(run.pid, &status, 0, &usage) != run.pid) return false;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double peakMiB = double(usage.ru_maxrss) / 1024;
    if (run.size == "1080x1920") {
        const bool met = finished && peakMiB < kAutoplayPeakTargetMiB;
        std::printf("autoplay %-10s: peak resident %.1f MiB%s, target under %.0f MiB: %s\n", run.size.c_str(),
                    peakMiB, finished ? "" : " (the autoplay FAILED)", kAutoplayPeakTargetMiB, verdict(met));
        return met;
    }
    std::printf("autoplay %-10s: peak resident %.1f MiB%s\n", run.size.c_str(), peakMiB,
                finished ? "" : " (the autoplay FAILED)");
    return finished;
}

struct Sample {
    long long objects;
    size_t textures;
    double pixelsMiB;   // decoded pixels the pictures still hold
    double uploadedMiB; // what the renderer keeps of them
    long rssKib;
};

Sample sample(const eng::SdlRenderer* renderer) {
    return {eng::Ref::liveObjectCount(), eng::TextureCache::instance().size(),
            double(eng::TextureCache::instance().bytesOfPixelsHeld()) / (1 << 20),
            renderer ? double(renderer->uploadedBytes()) / (1 << 20) : 0, bench_support::residentKib()};
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path temp = fs::temp_directory_path();
    // Both autoplay runs go on in the background while this process makes its visits.
    std::vector<HostRun> runs{startAutoplay("768x1024", (temp / "pawvella-bench-memory-a").string()),
                              startAutoplay("1080x1920", (temp / "pawvella-bench-memory-b").string())};

    const int kVisits = 10;
    const int width = 1080, height = 1920;
    bench_support::GameHarness game;
    game.setWindowSize(float(width), float(height));
    bench_support::unlockEveryPhase();
    std::string failure;
    if (!bench_support::reachLevelScreen(game, failure)) {
        std::printf("visits: %s\n", failure.c_str());
        return 1;
    }
    bench_support::DrawingSetup drawing(bench_support::Drawing::Software, width, height);
    game.frames(2);
    std::printf("visits at %dx%d, drawn, on the level screen after visits 1, 2 and %d: live engine objects / "
                "pictures cached / MiB of decoded pixels held / MiB uploaded / MiB resident\n",
                width, height, kVisits);
    bool flat = true;
    for (int phase = 1; phase <= 4; ++phase) {
        std::vector<Sample> after;
        for (int visit = 1; visit <= kVisits && failure.empty(); ++visit) {
            game.tap(bench_support::levelButtonPoint(phase));
            game.advance(1.0);
            if (!bench_support::isPhaseRunning(phase)) failure = "the phase did not open";
            if (failure.empty()) bench_support::returnToLevelScreen(game, failure);
            after.push_back(sample(drawing.renderer()));
        }
        if (!failure.empty()) {
            std::printf("phase %d: %s\n", phase, failure.c_str());
            return 1;
        }
        std::printf("phase %d:", phase);
        for (const Sample* s : {&after.front(), &after[1], &after.back()})
            std::printf("  %4lld / %3zu / %4.1f / %4.1f / %5.1f", s->objects, s->textures, s->pixelsMiB,
                        s->uploadedMiB, double(s->rssKib) / 1024);
        const Sample& second = after[1];
        const Sample& last = after.back();
        const double grownMiB = double(last.rssKib - second.rssKib) / 1024;
        const bool phaseFlat =
            last.objects == second.objects && last.textures == second.textures && grownMiB < kFlatSlackMiB;
        flat = flat && phaseFlat;
        std::printf("   growth from visit 2 to %d: %+lld objects, %+lld pictures, %+.1f MiB\n", kVisits,
                    last.objects - second.objects,
                    static_cast<long long>(last.textures) - static_cast<long long>(second.textures),
                    grownMiB);
    }
    std::printf("ten visits to every phase, target flat (no object or picture more, under %.0f MiB more "
                "resident): %s\n",
                kFlatSlackMiB, verdict(flat));
    std::printf("this process: peak resident %.1f MiB\n", double(bench_support::peakResidentKib()) / 1024);
    for (const HostRun& run : runs)
        reportAutoplay(run);
    return 0;
}
