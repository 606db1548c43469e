// Memory: the peak resident memory of the desktop host over the whole autoplay run (headless,
// drawn on the software renderer), and whether memory grows when a player goes back and forth:
// ten visits to each phase from the level screen (and back with the back key), drawn, counting
// live engine objects, pictures in the texture cache and resident memory after each visit.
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

void reportAutoplay(const HostRun& run) {
    if (run.pid < 0) {
        std::printf("autoplay %-10s: no desktop host\n", run.size.c_str());
        return;
    }
    int status = 0;
    rusage usage{};
    if (wait4(run.pid, &status, 0, &usage) != run.pid) return;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("autoplay %-10s: peak resident %.1f MiB%s\n", run.size.c_str(),
                double(usage.ru_maxrss) / 1024, finished ? "" : " (the autoplay FAILED)");
}

struct Sample {
    long long objects;
    size_t textures;
    long rssKib;
};

Sample sample() {
    return {eng::Ref::liveObjectCount(), eng::TextureCache::instance().size(), bench_support::residentKib()};
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path temp = fs::temp_directory_path();
    // Both autoplay runs go on in the background while this process makes its visits.
    std::vector<HostRun> runs{startAutoplay("768x1024", (temp / "pawvella-bench-memory-a").string()),
                              startAutoplay("1080x1920", (temp / "pawvella-bench-memory-b").string())};

    const int kVisits = 10;
    bench_support::GameHarness game;
    game.setWindowSize(768, 1024);
    bench_support::unlockEveryPhase();
    std::string failure;
    if (!bench_support::reachLevelScreen(game, failure)) {
        std::printf("visits: %s\n", failure.c_str());
        return 1;
    }
    bench_support::DrawingSetup drawing(bench_support::Drawing::Software, 768, 1024);
    game.frames(2);
    std::printf("visits at 768x1024, drawn: live engine objects / pictures cached / resident MiB on the "
                "level screen after visits 1, 2 and %d\n",
                kVisits);
    for (int phase = 1; phase <= 4; ++phase) {
        std::vector<Sample> after;
        for (int visit = 1; visit <= kVisits && failure.empty(); ++visit) {
            game.tap(bench_support::levelButtonPoint(phase));
            game.advance(1.0);
            if (!bench_support::isPhaseRunning(phase)) failure = "the phase did not open";
            if (failure.empty()) bench_support::returnToLevelScreen(game, failure);
            after.push_back(sample());
        }
        if (!failure.empty()) {
            std::printf("phase %d: %s\n", phase, failure.c_str());
            return 1;
        }
        const Sample& first = after.front();
        const Sample& second = after[1];
        const Sample& last = after.back();
        std::printf(
            "phase %d: %5lld / %3zu / %6.1f   %5lld / %3zu / %6.1f   %5lld / %3zu / %6.1f   growth from "
            "visit 2 to %d: %+lld objects, %+lld pictures, %+.1f MiB\n",
            phase, first.objects, first.textures, double(first.rssKib) / 1024, second.objects,
            second.textures, double(second.rssKib) / 1024, last.objects, last.textures,
            double(last.rssKib) / 1024, kVisits, last.objects - second.objects,
            static_cast<long long>(last.textures) - static_cast<long long>(second.textures),
            double(last.rssKib - second.rssKib) / 1024);
    }
    std::printf("this process: peak resident %.1f MiB\n", double(bench_support::peakResidentKib()) / 1024);
    for (const HostRun& run : runs)
        reportAutoplay(run);
    return 0;
}
