// Start-up: from starting the desktop host process to its first drawn frame (the splash),
// headless. The host runs with --headless --frames 1, so it draws one frame and exits; the figure
// is the whole process's wall time, exit included (an upper bound on the time to the first frame).
// Each size is run a few times after one unmeasured run (which fills the file cache); the median
// and the fastest are reported. Then the same steps as the host, timed one by one inside this
// process (after its own start), show where the time goes.
#include "AppEntry.h"

#include "engine/Engine.h"
#include "engine/SdlAudio.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 20;

// Runs the host once; wall time in milliseconds, or a negative number if it failed.
double runOnce(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01 /* O_WRONLY */, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The host's start-up steps, each timed, at `width` × `height`.
void timeStepsInProcess(int width, int height, const std::string& dataDir) {
    using Clock = std::chrono::steady_clock;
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
#ifndef PAWVELLA_DESKTOP_HOST
    std::printf("bench_startup: no desktop host in this build\n");
    return 0;
#else
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "pawvella-bench-startup";
    std::printf("%-10s %10s %10s %10s   (ms, process start to exit after the first drawn frame, %d runs)\n",
                "size", "median", "fastest", "slowest", kRuns);
    for (const char* size : {"576x768", "768x1024", "1080x1920"}) {
        fs::remove_all(data);
        const std::vector<std::string> arguments{
            PAWVELLA_DESKTOP_HOST, "--headless", "--frames", "1", "--size", size,
            "--data-dir",          data.string()};
        if (runOnce(arguments) < 0) {
            std::printf("%-10s the host failed to run\n", size);
            continue;
        }
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i)
            times.push_back(runOnce(arguments));
        std::sort(times.begin(), times.end());
        if (times.front() < 0) {
            std::printf("%-10s a run failed\n", size);
            continue;
        }
        std::printf("%-10s %10.1f %10.1f %10.1f\n", size, times[times.size() / 2], times.front(),
                    times.back());
    }
    std::printf(
        "\nin one process, ms: SDL start, sound device, renderer, game launch, first frame, shutdown\n");
    for (auto [w, h] : {std::pair{576, 768}, std::pair{1080, 1920}}) {
        fs::remove_all(data);
        timeStepsInProcess(w, h, data.string() + "/");
    }
    fs::remove_all(data);
    return 0;
#endif
}
