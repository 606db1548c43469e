// Start-up: the desktop host's headless start (`pawvella --headless --frames 1 --size WxH`: start,
// draw the splash once, exit) against bare_start, a plain SDL program doing the least that start
// needs (bench/peer/bare_start.cpp). The two run in turn, paired, after one unmeasured run of each
// (which fills the file cache). Each run's wall time goes from just before the spawn to the
// parent's wait returning; its CPU time is the child's user + system time from wait4. The figures
// are the medians and the ratio of the medians. The host also reports (with --verbose) when its
// first frame was drawn, on the same steady clock as the parent's: the time from the spawn to the
// first frame is measured from the real process, dynamic loading included. Then the host's steps,
// timed one by one inside this process (after its own start), show where the time goes.
#include "AppEntry.h"
#include "BenchFigures.h"

#include "engine/Engine.h"
#include "engine/SdlAudio.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#ifdef PAWVELLA_BENCH_SPNG
#include <spng.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using bench_support::median;

using Clock = std::chrono::steady_clock;

constexpr int kPairs = 20;
constexpr double kWithinTimesBare = 3.0;
constexpr double kFirstFrameMs = 30.0;
constexpr const char* kFirstFrameMarker = "ms into main, at ";

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    std::optional<double> firstFrameMs; // from the spawn, when the program reported it
};

double milliseconds(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// The steady-clock time of the first frame from the host's --verbose line, if it logged one.
std::optional<double> firstFrameStamp(const std::string& log) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(kFirstFrameMarker);
        if (at == std::string::npos) continue;
        try {
            return std::stod(line.substr(at + std::string_view(kFirstFrameMarker).size()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Runs a program once with its standard error in `logFile`; nothing if it failed.
std::optional<Run> runOnce(const std::vector<std::string>& arguments, const std::string& logFile) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    const Clock::time_point end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    Run run;
    run.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    run.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    std::ifstream log(logFile);
    std::stringstream text;
    text << log.rdbuf();
    if (std::optional<double> stamp = firstFrameStamp(text.str()))
        run.firstFrameMs =
            *stamp - std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
    return run;
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Runs the host and the bare program in turn at `size` and prints their figures.
void comparePaired(const char* size, const std::string& logFile) {
    const std::vector<std::string> game{
        PAWVELLA_DESKTOP_HOST, "--headless", "--frames", "1", "--size", size, "--verbose"};
    const std::vector<std::string> bare{PAWVELLA_BARE_START, "--size", size, "--audio-buffer",
                                        std::to_string(eng::SdlAudioBackend::kSilentBufferFrames)};
    if (!runOnce(game, logFile) || !runOnce(bare, logFile)) {
        std::printf("%-10s a program failed to run\n", size);
        return;
    }
    std::vector<double> gameWall, gameCpu, firstFrame, bareWall, bareCpu;
    for (int i = 0; i < kPairs; ++i) {
        const std::optional<Run> g = runOnce(game, logFile);
        const std::optional<Run> b = runOnce(bare, logFile);
        if (!g || !b || !g->firstFrameMs) {
            std::printf("%-10s run %d failed or drew no first frame\n", size, i + 1);
            return;
        }
        gameWall.push_back(g->wallMs);
        gameCpu.push_back(g->cpuMs);
        firstFrame.push_back(*g->firstFrameMs);
        bareWall.push_back(b->wallMs);
        bareCpu.push_back(b->cpuMs);
    }
    const double wallRatio = median(gameWall) / median(bareWall);
    const double cpuRatio = median(gameCpu) / std::max(median(bareCpu), 0.001);
    const double first = median(firstFrame);
    std::printf("%-10s wall: game %6.1f ms, bare %5.1f ms, %4.1f x   (target within %.0f x: %s)\n", size,
                median(gameWall), median(bareWall), wallRatio, kWithinTimesBare,
                verdict(wallRatio <= kWithinTimesBare));
    std::printf("%-10s CPU:  game %6.1f ms, bare %5.1f ms, %4.1f x   (target within %.0f x: %s)\n", "",
                median(gameCpu), median(bareCpu), cpuRatio, kWithinTimesBare,
                verdict(cpuRatio <= kWithinTimesBare));
    std::printf("%-10s spawn to first drawn frame: %5.1f ms (fastest %.1f)   (target under %.0f ms: %s)\n",
                "", first, *std::min_element(firstFrame.begin(), firstFrame.end()), kFirstFrameMs,
                verdict(first < kFirstFrameMs));
}

// The pack's pictures a player waits for: the splash, then the biggest ones.
constexpr const char* kDecodedPictures[] = {"Splash_ipad_Potrait@Normal.png", "bg_mainscreen.png",
                                            "Phase4_bg.png", "tibbet.png"};
constexpr int kDecodes = 15;

#ifdef PAWVELLA_BENCH_SPNG
// The same decode through libspng, for the comparison: RGBA with 8 bits a channel, palette
// transparency applied, as ours gives.
bool decodeWithSpng(const std::vector<unsigned char>& bytes, std::vector<uint8_t>& rgba) {
    spng_ctx* context = spng_ctx_new(0);
    if (!context) return false;
    size_t size = 0;
    const bool decoded = spng_set_png_buffer(context, bytes.data(), bytes.size()) == 0 &&
                         spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0 &&
                         (rgba.resize(size), true) &&
                         spng_decode_image(context, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    spng_ctx_free(context);
    return decoded;
}
#endif

template <typename Decode> double medianDecodeMs(Decode decode) {
    std::vector<double> times;
    for (int i = 0; i < kDecodes; ++i) {
        const Clock::time_point start = Clock::now();
        if (!decode()) return -1;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

void timeDecoding() {
    std::printf("\ndecoding to RGBA, median of %d, ms: ours (libpng)%s\n", kDecodes,
#ifdef PAWVELLA_BENCH_SPNG
                ", libspng"
#else
                " (libspng not installed: no comparison)"
#endif
    );
    for (const char* name : kDecodedPictures) {
        std::ifstream file(std::string(PAWVELLA_RESOURCE_DIR) + "/" + name, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
        int width = 0, height = 0;
        std::vector<uint8_t> ours;
        const double libpng = medianDecodeMs([&] { return eng::decodePng(bytes, width, height, ours); });
        std::printf("%-32s %4dx%-5d %6.2f", name, width, height, libpng);
#ifdef PAWVELLA_BENCH_SPNG
        std::vector<uint8_t> theirs;
        const double spng = medianDecodeMs([&] { return decodeWithSpng(bytes, theirs); });
        std::printf(" %6.2f%s", spng, theirs == ours ? "" : "  (different pixels!)");
#endif
        std::printf("\n");
    }
}

// The host's start-up steps, each timed, at `width` × `height`.
void timeStepsInProcess(int width, int height, const std::string& dataDir) {
    auto lap = [last = Clock::now()]() mutable {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        return ms;
    };
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    const double sdl = lap();
    eng::FileUtils::instance().setResourceRoot(PAWVELLA_RESOURCE_DIR);
    std::filesystem::create_directories(dataDir);
    eng::FileUtils::instance().setWritablePath(dataDir);
    eng::AudioEngine::instance().setBackend(eng::SdlAudioBackend::create());
    const double audio = lap();
    eng::Director::instance().setRenderer(eng::SdlRenderer::createHeadless(width, height));
    const double renderer = lap();
    game::nativeInit(width, height);
    const double launch = lap();
    eng::Director::instance().mainLoop(1.0 / 60);
    const double firstFrame = lap();
    game::shutdown();
    eng::Director::instance().setRenderer(nullptr);
    eng::AudioEngine::instance().setBackend(nullptr);
    eng::resetEngine();
    SDL_Quit();
    const double stop = lap();
    std::printf("%4dx%-5d %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", width, height, sdl, audio, renderer, launch,
                firstFrame, stop);
}

} // namespace

int main() {
#if !defined(PAWVELLA_DESKTOP_HOST) || !defined(PAWVELLA_BARE_START)
    std::printf("bench_startup: no desktop host or bare program in this build\n");
    return 0;
#else
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "pawvella-bench-startup";
    const std::string logFile = (fs::temp_directory_path() / "pawvella-bench-startup.log").string();
    std::printf("headless start, process start to exit after the first drawn frame: the game against a bare\n"
                "SDL start, %d paired runs each, medians (CPU = user + system time of the process)\n",
                kPairs);
    for (const char* size : {"768x1024", "576x768", "1080x1920"})
        comparePaired(size, logFile);
    fs::remove(logFile);
    std::printf(
        "\nin one process, ms: SDL start, sound device, renderer, game launch, first frame, shutdown\n");
    for (auto [w, h] : {std::pair{576, 768}, std::pair{768, 1024}, std::pair{1080, 1920}}) {
        fs::remove_all(data);
        timeStepsInProcess(w, h, data.string() + "/");
    }
    fs::remove_all(data);
    timeDecoding();
    return 0;
#endif
}
