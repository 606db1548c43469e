// The desktop game in a real window: an X server of its own (Xvfb) with a window manager
// (openbox), driven by real X events from xdotool, as a parent at the keyboard would. What is
// checked is what the player sees and what the game itself reports (the screens it shows, in the
// verbose log), never the host's inner state.
#include "DamageCheck.h"
#include "EngineHarness.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts `arguments` with `environment` added, its output into `log`; the process id.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& log) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string& added : environment) {
        const std::string name = added.substr(0, added.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(added);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit code once the process has ended within `patience`; nullopt while it still runs.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

struct Colour {
    int r = 0, g = 0, b = 0;
    bool isNear(Colour other, int tolerance) const {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance;
    }
};

// The soft bars beside (or above and below) the game where the window's shape is not the game's.
constexpr Colour kBar{219, 204, 235};

// What a window shows now, read back with the X server's own XGetImage; a pixel outside it has
// no colour.
class WindowPicture {
public:
    WindowPicture(Display* display, Window window) {
        XWindowAttributes attributes;
        if (!display || !XGetWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable)
            return;
        image_ = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                           AllPlanes, ZPixmap);
        if (image_) {
            width = attributes.width;
            height = attributes.height;
        }
    }
    ~WindowPicture() {
        if (image_) XDestroyImage(image_);
    }
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    std::optional<Colour> at(float x, float y) const {
        if (!image_ || x < 0 || y < 0 || int(x) >= width || int(y) >= height) return std::nullopt;
        const unsigned long pixel = XGetPixel(image_, int(x), int(y));
        auto channel = [&](unsigned long mask) {
            const int shift = std::countr_zero(mask);
            return mask ? int(((pixel & mask) >> shift) * 255 / (mask >> shift)) : 0;
        };
        return Colour{channel(image_->red_mask), channel(image_->green_mask), channel(image_->blue_mask)};
    }
    bool isBar(float x, float y) const {
        std::optional<Colour> c = at(x, y);
        return c && c->isNear(kBar, 6);
    }
    // Drawn by the game: neither a bar nor the black of a window not drawn yet.
    bool isGame(float x, float y) const {
        std::optional<Colour> c = at(x, y);
        return c && !c->isNear(kBar, 6) && !c->isNear({0, 0, 0}, 8);
    }

    int width = 0, height = 0;

private:
    XImage* image_ = nullptr;
};

// One X server with a window manager for the whole suite.
class XServer {
public:
    static XServer& instance() {
        static XServer server;
        return server;
    }
    bool ready() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    static constexpr int kWidth = 1280, kHeight = 1024;

private:
    XServer() {
        if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("openbox")) return;
        dir_ = fs::temp_directory_path() / ("pawvella-x-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        // -displayfd: the server picks a free display and writes its number to the pipe.
        xvfb_ = spawn(
            {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
            {}, (dir_ / "xvfb.log").string());
        close(pipeFds[1]);
        char number[16] = {};
        ssize_t got = read(pipeFds[0], number, sizeof number - 1);
        close(pipeFds[0]);
        if (xvfb_ < 0 || got <= 0) return;
        display_ = ":" + std::string(number, size_t(got));
        while (!display_.empty() && (display_.back() == '\n'))
            display_.pop_back();
        openbox_ =
            spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, (dir_ / "openbox.log").string());
        // The window manager has taken the screen once it answers for its desktops.
        const std::string probe = "DISPLAY=" + display_ + " xdotool get_desktop >/dev/null 2>&1";
        for (int i = 0; i < 200 && std::system(probe.c_str()) != 0; ++i)
            std::this_thread::sleep_for(50ms);
    }
    ~XServer() {
        for (pid_t pid : {openbox_, xvfb_})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    pid_t xvfb_ = -1, openbox_ = -1;
    std::string display_;
};

class DesktopWindowTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!XServer::instance().ready())
            GTEST_SKIP() << "needs Xvfb, openbox and xdotool (scripts/setup.sh)";
        dir_ = harness().writableDir();
        configHome_ = dir_ + "/config";
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        EngineTest::TearDown();
    }

    // With `verbose` the game's screens are in the log, and the start waits for the title.
    void startGame(std::vector<std::string> extra = {}, bool verbose = true) {
        // In English whatever the machine's language: the window is checked against the English title.
        std::vector<std::string> arguments{PAWVELLA_EXECUTABLE, "--data-dir", dir_ + "/data", "--language",
                                           "en"};
        if (verbose) arguments.push_back("--verbose");
        surface_ = {0, 0};
        for (size_t i = 0; i + 1 < extra.size(); ++i)
            if (extra[i] == "--size")
                std::sscanf(extra[i + 1].c_str(), "%dx%d", &surface_.first, &surface_.second);
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        log_ = dir_ + "/run" + std::to_string(++runs_) + ".log";
        std::vector<std::string> environment{"DISPLAY=" + XServer::instance().display(),
                                             "XDG_CONFIG_HOME=" + configHome_,
                                             "XDG_PICTURES_DIR=" + dir_ + "/pictures", "LP_NUM_THREADS=2"};
#ifdef __SANITIZE_ADDRESS__
        // In a real window the X, D-Bus and font libraries keep caches for the life of the process
        // that the leak checker reports at exit; the game's own leaks are checked by the headless
        // runs, which load none of them.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
#endif
        pid_ = spawn(arguments, environment, log_);
        ASSERT_GT(pid_, 0);
        // xdotool may print a warning about a window it looked at on the way, or give up early
        // on a busy X server: the id is the line made of digits alone, asked for again until the
        // window shows or the game is given up on.
        window_.clear();
        std::string found;
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (window_.empty() && std::chrono::steady_clock::now() < until) {
            found = xdotool("search --sync --onlyvisible --pid " + std::to_string(pid_) + " --name Pawvella");
            std::istringstream lines(found);
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    window_ = line;
                    break;
                }
            }
            if (window_.empty()) std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(window_.empty()) << "xdotool: " << found << "\n" << output();
        if (verbose) {
            ASSERT_TRUE(waitForTitle(1)) << "the title shows\n" << output();
        }
    }

    // The title has been shown `times` times and takes touches: its buttons are enabled half a
    // second into it, and its ribbon comes down to its place later still.
    bool waitForTitle(int times) {
        return waitForLog("analytics: screen \"Pawvella_mainScreen_nail\"", times) &&
               waitUntilTheWindowShows([&] { return titleHasSettled(); });
    }

    // Ends the game as a parent closing the window would (SDL takes the signal for a close); its exit code.
    int closeGame() {
        kill(pid_, SIGTERM);
        std::optional<int> code = waitForExit(pid_, 10s);
        pid_ = -1;
        return code.value_or(-1);
    }

    std::string xdotool(const std::string& arguments) {
        return run("DISPLAY=" + XServer::instance().display() + " xdotool " + arguments + " 2>&1");
    }
    static std::string run(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        return out;
    }

    std::pair<int, int> windowSize() {
        std::string geometry = xdotool("getwindowgeometry --shell " + window_);
        auto value = [&](const char* key) {
            size_t at = geometry.find(key);
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + std::strlen(key));
        };
        return {value("WIDTH="), value("HEIGHT=")};
    }

    // What the game's window shows now. The test's own connection to the X server reads it.
    std::unique_ptr<WindowPicture> windowPicture() {
        if (!display_) {
            display_ = XOpenDisplay(XServer::instance().display().c_str());
            // A window that goes away while it is read is an error the next look gets past.
            XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        }
        return std::make_unique<WindowPicture>(display_, Window(std::stoul(window_)));
    }

    // Where the game's picture is in a window of `width` × `height`: as large as fits, centred.
    struct Shown {
        float x, y, width, height;
    };
    static Shown shownGame(int width, int height, int surfaceWidth, int surfaceHeight) {
        const float scale =
            std::min(float(width) / float(surfaceWidth), float(height) / float(surfaceHeight));
        const float shownW = float(surfaceWidth) * scale, shownH = float(surfaceHeight) * scale;
        return {(float(width) - shownW) / 2, (float(height) - shownH) / 2, shownW, shownH};
    }
    // The same, found in what the window shows: where the soft bars end across its middle.
    static Shown shownGame(const WindowPicture& picture) {
        const int w = picture.width, h = picture.height, in = 3; // the outermost pixels left out
        auto barEnd = [&](int from, int step, auto isBarAt) {
            int at = from;
            while (std::abs(at - from) < std::max(w, h) / 2 && isBarAt(at))
                at += step;
            return at == from ? from - step * in : at;
        };
        const int left = barEnd(in, 1, [&](int x) { return picture.isBar(float(x), float(h / 2)); });
        const int right =
            barEnd(w - 1 - in, -1, [&](int x) { return picture.isBar(float(x), float(h / 2)); });
        const int top = barEnd(in, 1, [&](int y) { return picture.isBar(float(w / 2), float(y)); });
        const int bottom =
            barEnd(h - 1 - in, -1, [&](int y) { return picture.isBar(float(w / 2), float(y)); });
        return {float(left), float(top), float(right + 1 - left), float(bottom + 1 - top)};
    }

    // The window shows the game laid out for the size it has now: the soft bars where the game
    // does not reach, and the game's own picture just inside each of its edges. Only then has the
    // game taken the new size, and clicks land where it is drawn.
    bool showsTheGameLaidOut() {
        const std::unique_ptr<WindowPicture> shown = windowPicture();
        const WindowPicture& picture = *shown;
        if (picture.width == 0) return false;
        const float w = float(picture.width), h = float(picture.height);
        const Shown game = shownGame(picture.width, picture.height, surface_.first, surface_.second);
        if (game.x >= 6 && !(picture.isBar(3, h / 2) && picture.isBar(w - 4, h / 2))) return false;
        if (game.y >= 6 && !(picture.isBar(w / 2, 3) && picture.isBar(w / 2, h - 4))) return false;
        return picture.isGame(game.x + 3, h / 2) && picture.isGame(game.x + game.width - 4, h / 2) &&
               picture.isGame(w / 2, game.y + 3) && picture.isGame(w / 2, game.y + game.height - 4);
    }

    // The title's ribbon ("Kitty Beauty Salon", pink) is at its place with the sky just under it.
    // It first gets there 0.85 s into the title, after the title takes touches at 0.5 s, and then
    // only floats a little above it.
    bool titleHasSettled() {
        const std::unique_ptr<WindowPicture> shown = windowPicture();
        const WindowPicture& picture = *shown;
        if (picture.width == 0) return false;
        const Shown game = shownGame(picture);
        auto at = [&](float across, float down) {
            return picture.at(game.x + across * game.width, game.y + down * game.height);
        };
        const std::optional<Colour> ribbon = at(0.21f, 0.247f), sky = at(0.21f, 0.289f);
        return ribbon && ribbon->r > 220 && ribbon->g < 170 && ribbon->b > 130 && ribbon->b < 210 && sky &&
               sky->r < 200 && sky->g > 200 && sky->b > 235;
    }

    // Waits until `shows` is true of the window, looking again and again for `patience`.
    template <class Shows>
    bool waitUntilTheWindowShows(Shows shows, std::chrono::milliseconds patience = 20s) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!shows()) {
            if (std::chrono::steady_clock::now() >= until || !isRunning()) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // The window's size once it is `expected`, or the last size seen within `patience`: a window
    // manager takes its time to carry out a fullscreen request, more so on a busy machine.
    std::pair<int, int> waitForWindowSize(std::pair<int, int> expected,
                                          std::chrono::milliseconds patience = 10s) {
        const auto until = std::chrono::steady_clock::now() + patience;
        std::pair<int, int> size = windowSize();
        while (size != expected && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
            size = windowSize();
        }
        return size;
    }

    // Resizes the window and waits until the game is shown laid out for the new size.
    bool resize(int width, int height) {
        xdotool("windowsize --sync " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
        return waitForWindowSize({width, height}) == std::make_pair(width, height) &&
               waitUntilTheWindowShows([&] { return showsTheGameLaidOut(); });
    }

    // Clicks at a point of the game given as fractions of its picture, wherever the window shows it.
    void clickGameAt(float across, float down, int surfaceWidth, int surfaceHeight) {
        auto [w, h] = windowSize();
        const Shown game = shownGame(w, h, surfaceWidth, surfaceHeight);
        const int x = int(game.x + across * game.width), y = int(game.y + down * game.height);
        // --sync: the pointer is there before the button goes down.
        xdotool("mousemove --sync --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
        xdotool("click --window " + window_ + " 1");
    }

    void key(const std::string& name) {
        xdotool("key --window " + window_ + " " + name);
    }

    std::string output() const {
        return readText(log_);
    }
    int countInLog(const std::string& text) const {
        std::string log = output();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    // Waits until `text` has appeared `times` times in the game's output.
    bool waitForLog(const std::string& text, int times, std::chrono::milliseconds patience = 15s) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            if (countInLog(text) >= times) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    bool isRunning() const {
        return pid_ > 0 && kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
    }

    std::string dir_, configHome_, log_, window_;
    std::pair<int, int> surface_; // the game's picture, as --size gave it (0 × 0 without)
    Display* display_ = nullptr;
    pid_t pid_ = -1;
    int runs_ = 0;
};

constexpr const char* kLevels = "analytics: screen \"Pawvella_levelScreen\"";
// The title's play button, as a fraction of the game's picture (at 415, 543 of its 768 × 1024
// canvas, counted from the bottom).
constexpr float kPlayAcross = 0.54f, kPlayDown = 0.47f;

} // namespace

TEST_F(DesktopWindowTest, AResizedWindowShowsTheGameLetterboxedAndClicksLandOnWhatIsDrawn) {
    for (const char* renderer : {"surface", "sdl", "gles"}) {
        SCOPED_TRACE(renderer);
        const std::string shot = dir_ + "/last-" + renderer + ".png";
        startGame({"--renderer", renderer, "--size", "576x768", "--screenshot", shot});
        const struct { int width, height; } sizes[] = {{1000, 600}, {400, 900}, {700, 700}, {576, 768}};
        int titles = 1, levels = 0;
        for (auto size : sizes) {
            ASSERT_TRUE(resize(size.width, size.height))
                << size.width << "x" << size.height << ": the game is not shown laid out for it\n"
                << output();
            clickGameAt(kPlayAcross, kPlayDown, 576, 768);
            ASSERT_TRUE(waitForLog(kLevels, ++levels))
                << size.width << "x" << size.height << ": play was not hit\n"
                << output();
            key("Escape"); // the level screen's back key leads to the title
            ASSERT_TRUE(waitForTitle(++titles)) << output();
        }
        ASSERT_TRUE(resize(1000, 600)) << output();
        ASSERT_EQ(closeGame(), 0);

        // The last frame: the game in the middle, the soft bars at the sides.
        std::string file = readText(shot);
        std::vector<unsigned char> bytes(file.begin(), file.end());
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(eng::decodePng(bytes, w, h, rgba));
        ASSERT_EQ(w, 1000);
        ASSERT_EQ(h, 600);
        auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
        for (int x : {5, 994}) {
            const uint8_t* bar = pixel(x, 300);
            EXPECT_NEAR(bar[0], 219, 3) << "x " << x;
            EXPECT_NEAR(bar[1], 204, 3);
            EXPECT_NEAR(bar[2], 235, 3);
        }
        const uint8_t* sky = pixel(500, 40);
        EXPECT_FALSE(std::abs(sky[0] - 219) < 4 && std::abs(sky[1] - 204) < 4) << "the game fills the middle";
    }
}

TEST_F(DesktopWindowTest, F11AndAltEnterToggleFullscreenAndTheWindowIsRememberedAtTheNextStart) {
    startGame({"--size", "480x640"});
    const std::pair<int, int> wholeScreen{XServer::kWidth, XServer::kHeight};
    key("F11");
    EXPECT_EQ(waitForWindowSize(wholeScreen), wholeScreen) << "fullscreen, no mode change";
    EXPECT_TRUE(waitUntilTheWindowShows([&] { return showsTheGameLaidOut(); }))
        << "letterboxed on the screen";
    clickGameAt(kPlayAcross, kPlayDown, 480, 640);
    EXPECT_TRUE(waitForLog(kLevels, 1)) << "clicks land on the fullscreen picture\n" << output();
    key("alt+Return");
    EXPECT_EQ(waitForWindowSize({480, 640}), std::make_pair(480, 640)) << "back to the window";
    EXPECT_TRUE(resize(600, 700));
    key("F11");
    EXPECT_EQ(waitForWindowSize(wholeScreen), wholeScreen);
    // Laid out for the whole screen: the game has taken the change it will remember.
    EXPECT_TRUE(waitUntilTheWindowShows([&] { return showsTheGameLaidOut(); }));
    ASSERT_EQ(closeGame(), 0);
    EXPECT_NE(readText(configHome_ + "/Pawvella/desktop.conf").find("window=600x700\nfullscreen=1\n"),
              std::string::npos)
        << readText(configHome_ + "/Pawvella/desktop.conf");

    startGame(); // no --size: as it was left
    EXPECT_EQ(waitForWindowSize(wholeScreen), wholeScreen);
    key("F11");
    EXPECT_EQ(waitForWindowSize({600, 700}), std::make_pair(600, 700));
    EXPECT_EQ(closeGame(), 0);
}

TEST_F(DesktopWindowTest, AFreshStartOpensAWindowThatFitsTheScreen) {
    startGame();
    auto [w, h] = windowSize();
    EXPECT_NEAR(h, XServer::kHeight * 85 / 100, 40) << "most of the screen's height";
    EXPECT_NEAR(double(w) / double(h), 0.75, 0.01) << "portrait 3:4";
    EXPECT_EQ(closeGame(), 0);

    // A size larger than the screen opens a window that fits, showing the whole game.
    startGame({"--size", "1080x1920"});
    std::tie(w, h) = windowSize();
    EXPECT_LE(h, XServer::kHeight);
    clickGameAt(kPlayAcross, kPlayDown, 1080, 1920);
    EXPECT_TRUE(waitForLog(kLevels, 1)) << output();
    EXPECT_EQ(closeGame(), 0);
}

TEST_F(DesktopWindowTest, TheBackKeyOnTheTitleQuitsOnlyWhenHeldAndTheWindowManagerAlwaysCloses) {
    startGame();
    // The quit hint's panel over the middle of the game, which is the middle of the window.
    auto showsTheQuitHint = [&] {
        const std::unique_ptr<WindowPicture> picture = windowPicture();
        const std::optional<Colour> middle =
            picture->at(float(picture->width) / 2, float(picture->height) / 2);
        return middle && middle->isNear({74, 52, 96}, 30);
    };
    int presses = 0;
    for (const char* press : {"Escape", "BackSpace", "Escape"}) {
        key(press);
        // The game has the press when it asks the host to quit; the hint then shows, and goes a
        // moment after the key is let go, without quitting.
        ASSERT_TRUE(waitForLog("back key on the title screen", ++presses)) << press << "\n" << output();
        ASSERT_TRUE(waitUntilTheWindowShows(showsTheQuitHint)) << "the hint shows: " << press << "\n"
                                                               << output();
        ASSERT_TRUE(waitUntilTheWindowShows([&] { return !showsTheQuitHint(); }))
            << "a press is not a quit: " << press << "\n"
            << output();
        ASSERT_TRUE(isRunning()) << "a press is not a quit: " << press << "\n" << output();
    }
    xdotool("keydown --window " + window_ + " Escape");
    std::optional<int> code = waitForExit(pid_, 30s);
    xdotool("keyup --window " + window_ + " Escape");
    ASSERT_TRUE(code) << "held, the back key quits\n" << output();
    EXPECT_EQ(*code, 0);
    pid_ = -1;

    startGame();
    // The window manager sees the keys only of the window it has focused: xdotool sends keys to
    // any other window behind its back, and on a busy machine the new window may not have the
    // focus yet.
    xdotool("windowactivate --sync " + window_);
    key("alt+F4"); // the window manager's close, as a parent does it
    code = waitForExit(pid_, 30s);
    ASSERT_TRUE(code) << "the window manager's close always works\n" << output();
    EXPECT_EQ(*code, 0);
    pid_ = -1;
}

TEST_F(DesktopWindowTest, VolumeKeysChangeTheVolumeAndItIsRemembered) {
    startGame();
    key("minus");
    key("minus");
    key("minus");
    key("plus");
    ASSERT_TRUE(waitForLog("volume 80 %", 1)) << output();
    ASSERT_EQ(closeGame(), 0);
    EXPECT_NE(readText(configHome_ + "/Pawvella/desktop.conf").find("volume=80\n"), std::string::npos);
}

TEST_F(DesktopWindowTest, IdleOnTheTitleWithoutVsyncTheHostSleepsInsteadOfSpinning) {
    startGame({"--no-vsync"});
    std::this_thread::sleep_for(4s);
    ASSERT_EQ(closeGame(), 0);
    const std::string log = output();
    const size_t at = log.find(" a second)");
    ASSERT_NE(at, std::string::npos) << log;
    const double perSecond = std::atof(log.c_str() + log.rfind('(', at) + 1);
    std::printf("frames drawn a second on the idle title, no vsync: %.1f\n", perSecond);
    EXPECT_GT(perSecond, 20) << "it still draws";
    EXPECT_LT(perSecond, 66) << "it does not spin past the display's rate";
}

TEST_F(DesktopWindowTest, ANormalStartIsQuiet) {
    // Where there is no sound card the sound library would print a page of complaints; a desktop
    // does not serve ads, analytics or promotion, and need not say so each time.
    startGame({}, false);
    ASSERT_TRUE(waitUntilTheWindowShows([&] { return titleHasSettled(); })) << output();
    ASSERT_EQ(closeGame(), 0);
    const std::string log = output();
    for (const char* noise : {"ALSA lib", "analytics", "promotion", "ads:"})
        EXPECT_EQ(log.find(noise), std::string::npos) << noise << " in\n" << log;
}

#ifdef __SANITIZE_ADDRESS__
// A window opened in this process brings SDL's session-bus connection, whose buffer libdbus keeps
// to the end (as tests/lsan.supp says for the drawing tests under Xvfb).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

eng::Texture2D* patternOf(int w, int h, uint8_t red, uint8_t alphaAtRim) {
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            const bool rim = std::min({x, y, w - 1 - x, h - 1 - y}) < 4;
            p[0] = red, p[1] = uint8_t(x * 5), p[2] = uint8_t(y * 7), p[3] = rim ? alphaAtRim : 255;
        }
    return eng::Texture2D::createWithPixels(w, h, std::move(rgba));
}

// The largest difference of a colour channel between what the X server shows in `window` and
// `expected`, read back with the server's own XGetImage (256 when it cannot be read).
int largestDifferenceOnScreen(SDL_Window* window, const eng::RgbaImage& expected) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || expected.empty())
        return 256;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(expected.width),
                              unsigned(expected.height), AllPlanes, ZPixmap);
    if (!image) return 256;
    int largest = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const unsigned long shown = XGetPixel(image, x, y);
            const uint8_t* want = &expected.pixels[(size_t(y) * size_t(expected.width) + size_t(x)) * 4];
            const int channels[3] = {int((shown >> 16) & 0xFF), int((shown >> 8) & 0xFF), int(shown & 0xFF)};
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(channels[c] - int(want[c])));
        }
    XDestroyImage(image);
    return largest;
}

// Paints straight on what the X server shows of `window`, behind SDL's back, and reads one of its
// pixels (0xRRGGBB; ~0 when it cannot be read): what is left of such paint after a frame tells what
// the frame sent.
bool paintOnScreen(SDL_Window* window, int x, int y, int w, int h, unsigned long rgb) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    GC gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
    XSetForeground(display, gc, rgb);
    XFillRectangle(display, info.info.x11.window, gc, x, y, unsigned(w), unsigned(h));
    XFreeGC(display, gc);
    XSync(display, False);
    return true;
}

unsigned long pixelOnScreen(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return ~0ul;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Sprites on `scene`: one picture stretched over the whole scene of `wide` × `high` units, and
// three smaller ones at scales off whole pixels, two of which the tests move and pulse.
struct StretchedPictures {
    eng::Sprite* mover = nullptr;
    eng::Sprite* pulse = nullptr;
};

eng::Sprite* placeOn(eng::Scene* scene, eng::Texture2D* texture, float x, float y, float scale) {
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    scene->addChild(sprite);
    return sprite;
}

StretchedPictures placeStretchedPictures(eng::Scene* scene, int wide, int high) {
    placeOn(scene, patternOf(96, 128, 40, 255), float(wide) / 2.0f, float(high) / 2.0f,
            float(high) / 128.0f + 0.01f);
    placeOn(scene, patternOf(150, 90, 200, 90), 280.3f, 500.7f, 1.13f);
    return {placeOn(scene, patternOf(30, 30, 250, 120), 200.0f, 300.0f, 1.41f),
            placeOn(scene, patternOf(60, 40, 120, 200), 450.6f, 650.2f, 0.85f)};
}

// The window is on screen (exposed) before the first frame, which is drawn whole.
void waitUntilExposed() {
    const auto until = std::chrono::steady_clock::now() + 5s;
    for (bool exposed = false; !exposed && std::chrono::steady_clock::now() < until;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            exposed =
                exposed || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED);
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace

// Drawing in software on the window's surface, each frame redraws and sends only its damaged
// rectangles; what the X server shows must still be the whole frame, every pixel, after small
// moves of stretched pictures and after the window was made larger and smaller again.
TEST_F(DesktopWindowTest, TheWindowSurfaceShowsWholeFramesThoughOnlyWhatChangedIsSent) {
    ::setenv("DISPLAY", XServer::instance().display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int width = 652, height = 870; // the default window: every picture stretched
    SDL_Window* window = SDL_CreateWindow("Pawvella surface", 0, 0, width, height, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto onSurface = eng::SdlRenderer::createForWindowSurface(window);
    ASSERT_NE(onSurface, nullptr);
    eng::SdlRenderer* shown = onSurface.get();
    shown->setKeepsFrameCopy(true); // the surface as each frame is sent
    auto owned = testing_support::DamageCheckingRenderer::create(std::move(onSurface), width, height);
    ASSERT_NE(owned, nullptr);
    testing_support::DamageCheckingRenderer* renderer = owned.get();
    harness().setWindowSize(float(width), float(height));
    eng::Director::instance().setRenderer(std::move(owned));
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    const StretchedPictures pictures = placeStretchedPictures(scene, width, height);
    eng::Sprite* mover = pictures.mover;
    eng::Sprite* pulse = pictures.pulse;
    waitUntilExposed();
    auto drawAndCompare = [&](const std::string& what) {
        SDL_PumpEvents();
        harness().frame();
        EXPECT_EQ(largestDifferenceOnScreen(window, renderer->whole().readPixels()), 0)
            << what << ": on screen";
        EXPECT_EQ(renderer->largestDifference(), 0) << what << ": on the window's surface";
    };
    drawAndCompare("the first frame");
    for (int frame = 0; frame < 12; ++frame) {
        mover->setPosition(200.0f + float(frame + 1) * 3.3f, 300.0f + float(frame + 1) * 1.7f);
        pulse->setScale(0.85f + 0.01f * float((frame + 1) % 4));
        drawAndCompare("frame " + std::to_string(frame));
        EXPECT_GE(shown->rectanglesSentLastFrame(), 1);
        EXPECT_LT(shown->pixelsFilledLastFrame(), 0.2 * renderer->whole().pixelsFilledLastFrame())
            << "frame " << frame << ": only what changed is drawn";
    }
    harness().frame();
    EXPECT_FALSE(shown->presentedLastFrame()) << "nothing changed: nothing sent";
    EXPECT_EQ(shown->rectanglesSentLastFrame(), 0);

    // A window made larger and back again has a new surface, holding nothing: drawn whole.
    for (auto [w, h] : {std::pair{width + 40, height + 30}, std::pair{width, height}}) {
        SDL_SetWindowSize(window, w, h);
        for (int i = 0; i < 50; ++i) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(10ms);
        }
    }
    mover->setPosition(100.0f, 120.0f);
    drawAndCompare("after a resize");
    mover->setPosition(104.5f, 125.0f);
    drawAndCompare("and a small move after it");

    eng::Director::instance().setRenderer(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Letterboxed (a maximised or fullscreen window), the frame is drawn straight into its box on the
// window's surface and only the damaged rectangles are drawn and sent; the bars are filled when the
// box changes. What the X server shows, bars and all, must be a whole frame's every time.
TEST_F(DesktopWindowTest, ALetterboxedWindowSurfaceShowsWholeFramesThoughOnlyWhatChangedIsSent) {
    ::setenv("DISPLAY", XServer::instance().display().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int sceneWide = 652, sceneHigh = 870;   // the game's own size
    const int windowWide = 900, windowHigh = 700; // wider than the game: bars at the sides
    SDL_Window* window = SDL_CreateWindow("Pawvella box", 0, 0, windowWide, windowHigh, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto onSurface = eng::SdlRenderer::createForWindowSurface(window);
    ASSERT_NE(onSurface, nullptr);
    eng::SdlRenderer* shown = onSurface.get();
    shown->setKeepsFrameCopy(true);
    auto owned =
        testing_support::DamageCheckingRenderer::create(std::move(onSurface), windowWide, windowHigh);
    ASSERT_NE(owned, nullptr);
    testing_support::DamageCheckingRenderer* renderer = owned.get();
    struct Box {
        int x, y, width, height;
        eng::Color4F bars;
    };
    auto showIn = [&](const Box& box) {
        for (eng::SdlRenderer* each : {shown, &renderer->whole()}) {
            each->setOutputSize(sceneWide, sceneHigh);
            each->setViewport(box.x, box.y, box.width, box.height, box.bars);
        }
    };
    const Box fitted{188, 0, 524, 700, {0.1f, 0.1f, 0.15f, 1}};
    showIn(fitted);
    harness().setWindowSize(float(sceneWide), float(sceneHigh));
    eng::Director::instance().setRenderer(std::move(owned));
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    const StretchedPictures pictures = placeStretchedPictures(scene, sceneWide, sceneHigh);
    eng::Sprite* mover = pictures.mover;
    eng::Sprite* pulse = pictures.pulse;
    // A picture reaching past the scene's edge must stay inside the box, off the bars.
    eng::Sprite* edge = placeOn(scene, patternOf(40, 40, 90, 255), 10.0f, 60.0f, 1.7f);
    waitUntilExposed();
    auto drawAndCompare = [&](const std::string& what) {
        SDL_PumpEvents();
        harness().frame();
        EXPECT_EQ(largestDifferenceOnScreen(window, renderer->whole().readPixels()), 0)
            << what << ": on screen";
        EXPECT_EQ(renderer->largestDifference(), 0) << what << ": on the window's surface";
    };
    auto moveALittle = [&](const std::string& what, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            mover->setPosition(mover->getPositionX() + 3.3f, mover->getPositionY() + 1.7f);
            pulse->setScale(0.85f + 0.01f * float((frame + 1) % 4));
            edge->setPosition(edge->getPositionX(), edge->getPositionY() + 0.6f);
            drawAndCompare(what + ", frame " + std::to_string(frame));
            EXPECT_GE(shown->rectanglesSentLastFrame(), 1);
            EXPECT_LT(shown->pixelsFilledLastFrame(), 0.2 * renderer->whole().pixelsFilledLastFrame())
                << what << ", frame " << frame << ": only what changed is drawn";
        }
    };
    drawAndCompare("the first frame");
    moveALittle("fitted to the window", 8);
    harness().frame();
    EXPECT_FALSE(shown->presentedLastFrame()) << "nothing changed: nothing sent";

    // Paint on a bar and on a corner of the box far from what moves: a frame that sent the whole
    // window (or the whole box) would cover it again.
    const unsigned long paint = 0x12EF34;
    ASSERT_TRUE(paintOnScreen(window, 20, 600, 30, 30, paint));
    ASSERT_TRUE(paintOnScreen(window, fitted.x + fitted.width - 40, windowHigh - 40, 30, 30, paint));
    mover->setPosition(mover->getPositionX() + 2.5f, mover->getPositionY());
    SDL_PumpEvents();
    harness().frame();
    EXPECT_TRUE(shown->presentedLastFrame());
    EXPECT_EQ(pixelOnScreen(window, 35, 615), paint) << "a bar was sent again";
    EXPECT_EQ(pixelOnScreen(window, fitted.x + fitted.width - 25, windowHigh - 25), paint)
        << "more of the box was sent than changed";
    shown->forgetDrawnFrames(); // as the host does when the window is exposed
    drawAndCompare("after being exposed");

    // The box moves and shrinks (the window being dragged to a new size keeps the picture's size
    // for a moment), the bars change colour, and the box comes back: each time the bars are filled
    // again and what changed after is drawn only there.
    const Box centred{250, 80, 400, 534, fitted.bars};
    const Box otherBars{250, 80, 400, 534, {0.6f, 0.2f, 0.3f, 1}};
    for (const Box& box : {centred, otherBars, fitted}) {
        showIn(box);
        drawAndCompare("the box at " + std::to_string(box.x) + "," + std::to_string(box.y));
        moveALittle("the box at " + std::to_string(box.x) + "," + std::to_string(box.y), 3);
    }

    eng::Director::instance().setRenderer(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
