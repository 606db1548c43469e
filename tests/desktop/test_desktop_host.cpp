// The desktop host: command line, default folders and language, the translation of mouse, touch
// screen and keys into the game's input, its host-bridge answers, and whole headless runs.
#include "DesktopControls.h"
#include "DesktopHostBridge.h"
#include "DesktopInput.h"
#include "DesktopNotices.h"
#include "DesktopOptions.h"
#include "EngineHarness.h"
#include "HostileFiles.h"
#include "WindowLayout.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <pwd.h>
#include <unistd.h>
#include <utility>

using testing_support::EngineTest;

namespace {

// The returned lookup owns a copy of the map, and the pointers it gives out point into that copy,
// so they last as long as that lookup does. An unset name gives nullptr, as getenv does, while a
// name set to "" gives an empty string; the tests of HOME rely on that difference.
desktop::EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

} // namespace

// ---- Command line and defaults

TEST(DesktopOptions, CommandLinesThatWork) {
    std::string error;
    // The argument list holds what follows the program's name, so {} is the program started with
    // nothing after it. The result is tested with ASSERT before it is dereferenced, because a
    // refused command line gives an empty result.
    auto defaults = desktop::parseOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->width, 576);
    EXPECT_EQ(defaults->height, 768);
    EXPECT_FALSE(defaults->headless);
    EXPECT_EQ(defaults->renderer, desktop::WindowRenderer::Automatic) << "the host picks the cheapest";
    const std::pair<const char*, desktop::WindowRenderer> renderers[] = {
        {"auto", desktop::WindowRenderer::Automatic},
        {"sdl", desktop::WindowRenderer::Sdl},
        {"gles", desktop::WindowRenderer::Gles},
        {"surface", desktop::WindowRenderer::Surface},
    };
    for (auto [name, renderer] : renderers) {
        auto chosen = desktop::parseOptions({"--renderer", name}, error);
        ASSERT_TRUE(chosen) << error;
        EXPECT_EQ(chosen->renderer, renderer) << name;
    }

    // One command line with several options at once, so that a value taken by the wrong option
    // shows up. Both --tap options must be kept, in the order given: index 1 is "10.5,20@31",
    // which gives x 10.5 and frame 31.
    auto run =
        desktop::parseOptions({"--size", "1080x1920", "--headless", "--screenshot", "shot.png", "--tap",
                               "384,512@30", "--tap", "10.5,20@31", "--resources", "/r", "--data-dir", "/d"},
                              error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->width, 1080);
    EXPECT_EQ(run->height, 1920);
    EXPECT_EQ(run->frames, desktop::kDefaultHeadlessFrames) << "headless without --frames runs one second";
    EXPECT_EQ(run->screenshot, "shot.png");
    ASSERT_EQ(run->taps.size(), 2u);
    EXPECT_FLOAT_EQ(run->taps[1].x, 10.5f);
    EXPECT_EQ(run->taps[1].frame, 31);
    EXPECT_EQ(run->resourceDir, "/r");
    EXPECT_EQ(run->dataDir, "/d");
    EXPECT_FALSE(run->seed) << "unseeded unless asked";

    // --autoplay has to be here: --play-script and --screenshots are refused without it, as the
    // table in the next test shows.
    auto replayable = desktop::parseOptions(
        {"--headless", "--autoplay", "--seed", "7", "--play-script", "play.txt", "--screenshots", "shots"},
        error);
    ASSERT_TRUE(replayable) << error;
    EXPECT_EQ(replayable->seed, 7u);
    EXPECT_EQ(replayable->playScript, "play.txt");
}

TEST(DesktopOptions, CommandLinesThatDoNotWorkSayWhy) {
    // `mentions` is a piece of the expected message, not the whole of it, so the wording around it
    // can change without breaking the test.
    struct Case {
        std::vector<std::string> arguments;
        const char* mentions;
    };
    // Some rows look right but must fail. "10,20@0" is refused because 0 is no frame a tap can
    // name, and 2147483648 is one more than a 32-bit int holds. "--tap 10,20@5" is well formed and
    // fails just for want of --headless, so its message must name the missing option.
    const Case cases[] = {
        {{"--size", "576"}, "--size"},
        {{"--size", "0x768"}, "--size"},
        {{"--size"}, "needs a value"},
        {{"--frames", "-3", "--headless"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--headless", "--tap", "10,20"}, "--tap"},
        {{"--headless", "--tap", "10,20@0"}, "--tap"},
        {{"--tap", "10,20@5"}, "only with --headless"},
        {{"--resources", ""}, "--resources"},
        {{"--full-screen"}, "--full-screen"},
        {{"--screenshots", "shots"}, "only with --autoplay"},
        {{"--headless", "--tap", "1,1@2147483648"}, "--tap"},
        {{"--resolution", "half"}, "--resolution"},
        {{"--resolution", "768x"}, "--resolution"},
        {{"--resolution"}, "needs a value"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "x"}, "--seed"},
        {{"--play-script", "play.txt"}, "only with --autoplay"},
        {{"--renderer", "vulkan"}, "--renderer"},
        {{"--renderer"}, "needs a value"},
        {{"--headless", "--renderer", "gles"}, "headless runs draw on the software renderer"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(desktop::parseOptions(c.arguments, error)) << c.arguments.front();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.arguments.front() << ": " << error;
    }
}

TEST(DesktopOptions, FramesAreDrawnAtTheCanvasSizeOnlyWhenTheCpuFillsThePixels) {
    struct Case {
        std::vector<std::string> arguments;
        bool fillsOnCpu;
        std::pair<int, int> drawnAtMost; // {0, 0}: the window's own size
    };
    // Without a choice, or with "auto", the canvas size is the limit when the CPU fills the
    // pixels, and there is no limit otherwise. "full" lifts the limit even on the CPU, and an
    // explicit size such as 540x960 holds in both cases.
    const Case cases[] = {
        {{}, true, {768, 1024}},
        {{}, false, {0, 0}},
        {{"--resolution", "auto"}, true, {768, 1024}},
        {{"--resolution", "full"}, true, {0, 0}},
        {{"--resolution", "540x960"}, false, {540, 960}},
        {{"--resolution", "540x960"}, true, {540, 960}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = desktop::parseOptions(c.arguments, error);
        ASSERT_TRUE(options) << error;
        // 768 and 1024 are the canvas size handed in by the caller. The failure text tests for an
        // empty list first, because back() on an empty vector is undefined.
        EXPECT_EQ(desktop::frameResolution(*options, c.fillsOnCpu, 768, 1024), c.drawnAtMost)
            << (c.arguments.empty() ? "defaults" : c.arguments.back()) << ", cpu " << c.fillsOnCpu;
    }
}

TEST(DesktopOptions, DataDirectoryFromTheCommandLineTheEnvironmentOrTheUsersDataFolder) {
    desktop::DesktopOptions options;
    // The three sources are set together first and then taken away from the strongest down, so
    // each expectation shows which one wins among those left. PAWVELLA_DATA_DIR names the folder
    // itself, while the XDG and HOME folders get a Pawvella folder below them. Each result ends in
    // a slash, which the inputs lack.
    auto all =
        fakeEnvironment({{"PAWVELLA_DATA_DIR", "/own"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/kid"}});
    EXPECT_EQ(desktop::dataDirectory(options, all), "/own/");
    EXPECT_EQ(
        desktop::dataDirectory(options, fakeEnvironment({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/kid"}})),
        "/xdg/Pawvella/");
    EXPECT_EQ(desktop::dataDirectory(options, fakeEnvironment({{"HOME", "/home/kid"}})),
              "/home/kid/.local/share/Pawvella/");
    EXPECT_EQ(
        desktop::dataDirectory(options, fakeEnvironment({{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}})),
        "/h/.local/share/Pawvella/")
        << "a relative XDG_DATA_HOME is ignored, as the XDG rules say";
    // With the variables of `all` still set, the option has to win over PAWVELLA_DATA_DIR too.
    options.dataDir = "/from/the/command/line";
    EXPECT_EQ(desktop::dataDirectory(options, all), "/from/the/command/line/");
}

// A game started without HOME (by a service, through `env -i`) keeps its files in the user's home
// folder from the password database, never in whatever folder it was started from.
TEST(DesktopOptions, WithoutHomeTheFoldersComeFromThePasswordDatabaseOrThereAreNone) {
    const desktop::DesktopOptions options;
    // These two play the password database: `bob` has a home folder there, and `nobody` gives an
    // empty string, which stands for a user without one.
    const auto bob = [] { return std::string("/home/bob"); };
    const auto nobody = [] { return std::string(); };
    // One environment and one account give three results. An empty expected path means there is no
    // such folder, and the caller must not take it for the current folder.
    struct Case {
        std::map<std::string, std::string> environment;
        std::function<std::string()> account;
        const char* data;
        const char* pictures;
        const char* config;
    };
    // HOME unset, empty and relative must all lead to the account's folder, while an absolute HOME
    // wins over it. In the last row XDG_DATA_HOME alone is enough for the data folder, but the
    // pictures and the config file still have no place, since they need a home.
    const Case cases[] = {
        {{},
         bob,
         "/home/bob/.local/share/Pawvella/",
         "/home/bob/Pictures/",
         "/home/bob/.config/Pawvella/desktop.conf"},
        {{{"HOME", ""}},
         bob,
         "/home/bob/.local/share/Pawvella/",
         "/home/bob/Pictures/",
         "/home/bob/.config/Pawvella/desktop.conf"},
        {{{"HOME", "relative"}},
         bob,
         "/home/bob/.local/share/Pawvella/",
         "/home/bob/Pictures/",
         "/home/bob/.config/Pawvella/desktop.conf"},
        {{{"HOME", "/home/ann"}},
         bob,
         "/home/ann/.local/share/Pawvella/",
         "/home/ann/Pictures/",
         "/home/ann/.config/Pawvella/desktop.conf"},
        {{}, nobody, "", "", ""},
        {{{"XDG_DATA_HOME", "/xdg"}}, nobody, "/xdg/Pawvella/", "", ""},
    };
    for (const Case& c : cases) {
        // The wrapped lookup is what the three path functions read, so the choice between HOME and
        // the account is made once, here, and they cannot disagree about it.
        const desktop::EnvironmentLookup environment =
            desktop::environmentWithHome(fakeEnvironment(c.environment), c.account);
        // Used in failure messages alone. count() comes first because at() throws for a missing
        // key, and a case without HOME is one of those tested.
        const char* home = c.environment.count("HOME") ? c.environment.at("HOME").c_str() : "(unset)";
        EXPECT_EQ(desktop::dataDirectory(options, environment), c.data) << home;
        // The second argument reads the user-dirs file. Giving back an empty string acts as if
        // there were none, so the result rests on HOME alone.
        EXPECT_EQ(desktop::picturesDirectory(environment, [](const std::string&) { return std::string(); }),
                  c.pictures)
            << home;
        EXPECT_EQ(desktop::desktopConfigPath(environment), c.config) << home;
    }
}

TEST(DesktopOptions, DeviceLanguageFromTheLocale) {
    // The language is the part before the region, encoding or modifier, in lower case:
    // "ja_JP.eucJP@x" gives "ja" and "DE" gives "de". "C" and "POSIX" name no language, and the
    // three-letter "fil" is not cut down to "fi", which would be another language.
    const std::pair<const char*, const char*> locales[] = {
        {"fr_FR.UTF-8", "fr"}, {"pt-BR", "pt"},         {"DE", "de"},
        {"zh_CN", "zh"},       {"ja_JP.eucJP@x", "ja"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},         {"", ""},
        {"fil_PH", ""},
    };
    for (auto [locale, language] : locales)
        EXPECT_EQ(desktop::languageOfLocale(locale), language) << locale;

    // Each call drops a stronger source. LC_ALL wins over LANG and over the preferred list, then
    // LC_MESSAGES wins over LANG.
    EXPECT_EQ(desktop::deviceLanguageCode(fakeEnvironment({{"LC_ALL", "de_DE"}, {"LANG", "fr_FR"}}), {"es"}),
              "de");
    EXPECT_EQ(desktop::deviceLanguageCode(fakeEnvironment({{"LC_MESSAGES", "ko_KR"}, {"LANG", "fr_FR"}}), {}),
              "ko");
    // A variable set to "C" names no language, so it does not end the search: LC_ALL is passed
    // over and LANG decides.
    EXPECT_EQ(desktop::deviceLanguageCode(fakeEnvironment({{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}), {}),
              "ru");
    EXPECT_EQ(desktop::deviceLanguageCode(fakeEnvironment({{"LANG", "C.UTF-8"}}), {"nl", "en"}), "nl")
        << "with no language in the environment, the system's preferred locales decide";
    // English is the last resort when neither the environment nor the system names a language.
    EXPECT_EQ(desktop::deviceLanguageCode(fakeEnvironment({}), {}), "en");
}

// ---- Input

namespace {

// Keeps what a DesktopInput reports instead of passing it to the game. Each batch is one call of
// the touch callback, so a test can tell two fingers reported together from two reports of one
// finger.
struct RecordedInput {
    struct Batch {
        eng::TouchPhase phase;
        std::vector<eng::HostTouch> touches;
    };
    std::vector<Batch> batches;
    int backKeys = 0;

    // The callbacks hold `this`, so the record must stay where it is and outlive the input made
    // from it. The tests declare the record first, so it is destroyed last.
    desktop::DesktopInput input(int w = 400, int h = 600) {
        return desktop::DesktopInput(
            w, h,
            [this](eng::TouchPhase p, const std::vector<eng::HostTouch>& t) {
                batches.push_back({p, t});
            },
            [this] { ++backKeys; });
    }
};

// The event starts zeroed, so fields not set here read as 0. The default `which` of 0 is an
// ordinary mouse; SDL_TOUCH_MOUSEID in its place marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state mask says the left button is held even where a test sent no press before it. Such a
// motion must still be no touch, so DesktopInput has to go by the press it has seen and not by
// this mask alone.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Sets just the type, the scancode and the repeat flag. The key symbol and modifier fields stay 0,
// so code under test that read those instead would not see Ctrl, Shift or Escape.
SDL_Event key(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels. One touchId
// for every finger makes them all belong to the same touch screen.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

void expectTouch(const eng::HostTouch& t, int id, float x, float y) {
    EXPECT_EQ(t.id, id);
    EXPECT_FLOAT_EQ(t.x, x);
    EXPECT_FLOAT_EQ(t.y, y);
}

} // namespace

TEST(DesktopInput, TheMouseIsOneFingerInHostPixels) {
    RecordedInput record;
    auto input = record.input();
    EXPECT_FALSE(input.handle(mouseMotion(5, 5))) << "moving with no button held is no touch";
    EXPECT_TRUE(record.batches.empty());
    // Press, move and release must each give one batch, with id 0 throughout and the position of
    // that very event: the release reports 35, 45 and not the last motion's 30, 40.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    input.handle(mouseMotion(30, 40));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 35, 45));
    ASSERT_EQ(record.batches.size(), 3u);
    EXPECT_EQ(record.batches[0].phase, eng::TouchPhase::Began);
    expectTouch(record.batches[0].touches.at(0), 0, 10, 20);
    EXPECT_EQ(record.batches[1].phase, eng::TouchPhase::Moved);
    expectTouch(record.batches[1].touches.at(0), 0, 30, 40);
    EXPECT_EQ(record.batches[2].phase, eng::TouchPhase::Ended);
    expectTouch(record.batches[2].touches.at(0), 0, 35, 45);

    // Mouse events a touch screen makes up, and other buttons, are not the mouse finger.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // The right button must leave the count at 3, as must the press before it, which carries the
    // touch mouse id. Otherwise a tap on a touch screen would reach the game twice, once as a
    // finger and once as the mouse.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    EXPECT_EQ(record.batches.size(), 3u);
}

TEST(DesktopInput, CtrlAndShiftMakeAMirroredSecondFingerForPinchAndTurn) {
    RecordedInput record;
    auto input = record.input(400, 600);
    // The modifier goes down before the button, and the second finger then follows the first
    // through press, move and release.
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    input.handle(mouseMotion(50, 150));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 50, 150));
    input.handle(key(SDL_KEYUP, SDL_SCANCODE_LCTRL));
    ASSERT_EQ(record.batches.size(), 3u);
    for (const auto& batch : record.batches)
        ASSERT_EQ(batch.touches.size(), 2u) << "both fingers, together";
    expectTouch(record.batches[0].touches[1], 1, 300, 400); // mirrored about the centre (200, 300)
    // The mirror is the window size less the position: 400 - 50 = 350 and 600 - 150 = 450.
    expectTouch(record.batches[1].touches[1], 1, 350, 450);
    EXPECT_EQ(record.batches[2].phase, eng::TouchPhase::Ended);

    record.batches.clear();
    // With Shift the mirror point is where the button went down, so at the press both fingers lie
    // on the same spot. That is why nothing is reported yet. A move of 3 pixels puts them just 6
    // apart, which is still too close.
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.handle(mouseMotion(103, 100));
    EXPECT_TRUE(record.batches.empty()) << "fingers wait until they are apart";
    // The gesture begins with this motion, not with the press. The second finger lies at 2 * 100 -
    // 120 = 80. The next motion to (100, 130) puts it at (100, 70), so the three batches are
    // began, moved and ended.
    input.handle(mouseMotion(120, 100));
    input.handle(mouseMotion(100, 130));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 130));
    ASSERT_EQ(record.batches.size(), 3u);
    EXPECT_EQ(record.batches[0].phase, eng::TouchPhase::Began);
    expectTouch(record.batches[0].touches.at(1), 1, 80, 100); // mirrored about the press point
    expectTouch(record.batches[1].touches.at(1), 1, 100, 70);

    record.batches.clear();
    // Ctrl was released earlier in the test, so with Shift up no modifier is left and the next
    // press is reported at once, without waiting for a second finger.
    input.handle(key(SDL_KEYUP, SDL_SCANCODE_RSHIFT));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    ASSERT_EQ(record.batches.size(), 1u);
    EXPECT_EQ(record.batches[0].touches.size(), 1u) << "modifier released: one finger again";
}

TEST(DesktopInput, TouchScreenFingersAreMultiTouch) {
    RecordedInput record;
    auto input = record.input(400, 600);
    // Fractions are scaled by the 400 x 600 window: 0.25 and 0.5 become 100 and 300. SDL's own
    // finger ids are replaced by small ones that start at 2, because 0 and 1 belong to the mouse
    // and its mirrored finger.
    input.handle(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f));
    input.handle(finger(SDL_FINGERDOWN, 7002, 0.75f, 0.5f));
    input.handle(finger(SDL_FINGERMOTION, 7002, 0.5f, 0.25f));
    input.handle(finger(SDL_FINGERUP, 7001, 0.25f, 0.5f));
    input.handle(finger(SDL_FINGERDOWN, 7003, 0.1f, 0.1f));
    ASSERT_EQ(record.batches.size(), 5u);
    expectTouch(record.batches[0].touches[0], 2, 100, 300);
    expectTouch(record.batches[1].touches[0], 3, 300, 300);
    // The moved finger keeps the id it got when it went down, and 0.5 and 0.25 become 200 and 150.
    expectTouch(record.batches[2].touches[0], 3, 200, 150);
    EXPECT_EQ(record.batches[3].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(record.batches[4].touches[0].id, 2) << "a lifted finger's id is free again";

    // Two fingers are still down here, 7002 under id 3 and 7003 under the reused id 2. Both must
    // be cancelled in one batch; otherwise the game would go on holding a touch whose end it may
    // not hear of.
    input.cancelAll(); // the window lost focus mid-gesture
    ASSERT_EQ(record.batches.size(), 6u);
    EXPECT_EQ(record.batches[5].phase, eng::TouchPhase::Cancelled);
    EXPECT_EQ(record.batches[5].touches.size(), 2u);
    EXPECT_FALSE(input.hasTouchesDown());
}

TEST(DesktopInput, EscapeBackspaceAndTheBackButtonAreTheBackKey) {
    RecordedInput record;
    auto input = record.input();
    // Each key goes through down, repeat and up, so three keys must give exactly three calls. A
    // repeat that counted would make it six.
    for (SDL_Scancode k : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_AC_BACK}) {
        EXPECT_TRUE(input.handle(key(SDL_KEYDOWN, k)));
        input.handle(key(SDL_KEYDOWN, k, true)); // held down: no repeats
        input.handle(key(SDL_KEYUP, k));
    }
    EXPECT_EQ(record.backKeys, 3);
    // False tells the host that the event was not used as input.
    EXPECT_FALSE(input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_A)));
    EXPECT_EQ(record.backKeys, 3);
}

namespace {

// A layer that stores where touches began, so that a test can read the positions as the game would
// get them, after the engine's own conversion.
class TouchRecorder : public eng::Layer {
public:
    static TouchRecorder* create() { return eng::createAutoreleased<TouchRecorder>(); }
    bool init() override {
        if (!eng::Layer::init()) return false;
        // Done after the base class has been set up. Without it the layer is not asking for
        // touches, and `began` would stay empty.
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const eng::TouchSet& touches) override {
        for (eng::Touch* t : touches)
            began.push_back(t->getLocation());
    }
    std::vector<eng::Vec2> began;
};

} // namespace

TEST_F(EngineTest, AMousePinchReachesTheGameAsTwoFingersInWindowCoordinates) {
    // The same size goes to the harness and to the DesktopInput below. The engine turns y over
    // with one and the input mirrors with the other, so two different sizes would make the
    // expected positions wrong.
    harness().setWindowSize(400, 600);
    eng::Scene* scene = eng::Scene::create();
    TouchRecorder* layer = TouchRecorder::create();
    scene->addChild(layer);
    eng::Director::instance().runWithScene(scene);
    desktop::DesktopInput input(400, 600); // into the director's queue, as the host does
    input.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    // The press has just been queued. The layer hears of it when a frame runs, so the check must
    // come after this call.
    harness().frame();
    ASSERT_EQ(layer->began.size(), 2u);
    // The engine counts y from the bottom: 600 - 200 = 400. The mirrored finger is at host (300,
    // 400), so its y becomes 600 - 400 = 200.
    EXPECT_EQ(layer->began[0], eng::Vec2(100, 400)) << "host y down becomes window y up";
    EXPECT_EQ(layer->began[1], eng::Vec2(300, 200));
}

// ---- Host bridge

TEST_F(EngineTest, DesktopBridgeReportsTheSharedPictureAndLogsWhatADesktopCannotDo) {
    // Set by the bridge's second callback, which is how the host learns that the back key was
    // pressed on the title screen.
    bool backOnTitle = false;
    desktop::DesktopHostBridge bridge(nullptr, [&] { backOnTitle = true; });
    // The stream is a temporary, closed at the end of this statement, so the picture is complete
    // on disk before it is shared.
    std::ofstream(harness().writableDir() + "/Image_Save.png") << "picture";
    testing::internal::CaptureStdout();
    bridge.shareImage("Image_Save.png");
    std::string printed = testing::internal::GetCapturedStdout();
    const std::string path = eng::FileUtils::instance().writablePath() + "Image_Save.png";
    EXPECT_EQ(bridge.lastSharedPath(), path);
    EXPECT_NE(printed.find(path), std::string::npos) << printed;
    EXPECT_TRUE(harness().logged(path));

    // The file does not exist. The path of the first share must stay, so a failed share cannot be
    // taken for a new one.
    bridge.shareImage("never_saved.png");
    EXPECT_EQ(bridge.lastSharedPath(), path) << "nothing to share is not shared";
    bridge.showMessageBox("AdColony ad Available", "AdColony ad Available");
    EXPECT_TRUE(harness().logged("AdColony ad Available")) << "no display: the message box is logged";
    bridge.sendScreen("Pawvella_levelScreen");
    EXPECT_TRUE(harness().logged("Pawvella_levelScreen"));
    bridge.backKeyOnTitle();
    EXPECT_TRUE(backOnTitle);
}

// ---- Whole runs of the executable

namespace {

// Reads the whole file as raw bytes, so PNG data comes through unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file, so callers that care must check for the
// file themselves.
std::string readFile(const std::string& path) {
    std::string contents;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            contents.append(buffer, n);
        std::fclose(f);
    }
    return contents;
}

// `output` holds stdout and stderr together, in the order they reached the log.
struct RunResult {
    int exitCode;
    std::string output;
};

// `prefix` goes before the command (an `env` setting what the run sees).
RunResult runPawvella(const std::string& arguments, const std::string& dir, const std::string& prefix = "") {
    // The log is written into `dir`, so a test that checks that this folder stays empty has to
    // remove run.log first. `arguments` and `prefix` go to the shell as they stand, and callers
    // must quote their own paths.
    const std::string log = dir + "/run.log";
    std::string command =
        prefix + " '" + std::string(PAWVELLA_EXECUTABLE) + "' " + arguments + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    // system() gives a wait status, not an exit code, so it has to be unpacked. -1 stands for a
    // run that did not end by exiting, and it matches none of the codes the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(log)};
}

} // namespace

// The notices set their words in a system font through a text library loaded when words are
// first needed: a note shows white letters on its strip, which without them is the plain panel.
TEST_F(EngineTest, ANoteOverTheGameShowsItsWords) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"))
        GTEST_SKIP() << "Debian's Noto font is not installed";
    const int width = 576, height = 768;
    auto renderer = eng::SdlRenderer::createHeadless(width, height);
    ASSERT_NE(renderer, nullptr);
    // The notices draw into the director's overlay, not into the test's renderer. The overlay is
    // therefore the node rendered below, with no scene and no window.
    desktop::DesktopNotices notices(width, height);
    notices.showNote("Copied to Pictures");
    const eng::RgbaImage image =
        renderer->renderNodeOffscreen(eng::Director::instance().overlay(), width, height, {0, 0, 0, 1});
    ASSERT_FALSE(image.empty());
    int white = 0;
    // With a height of 768 these are rows 688 to 747, counted from the top as atTopLeft does.
    for (int y = height - 80; y < height - 20; ++y) // the note's strip, 20 to 80 up from the bottom
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = image.atTopLeft(x, y);
            // The whole condition is worked out before it is added, so each pixel adds 1 or 0. All
            // three channels must be above 200, which leaves out coloured or dim parts of the
            // panel.
            white += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
        }
    EXPECT_GT(white, 200) << "the note shows no words";
}

namespace {

// White pixels (letters) in rows `fromTop` to `toTop` of what the overlay shows; with `panelLeft`
// and `panelRight`, only those left of or right of that panel's columns.
int whitePixelsOfOverlay(int width, int height, int fromTop, int toTop, int panelLeft = -1,
                         int panelRight = -1) {
    // Each call renders the overlay afresh, so the count shows the notices as they are at that
    // moment.
    auto renderer = eng::SdlRenderer::createHeadless(width, height);
    const eng::RgbaImage image =
        renderer->renderNodeOffscreen(eng::Director::instance().overlay(), width, height, {0, 0, 0, 1});
    int white = 0;
    for (int y = fromTop; y < toTop && y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Columns from panelLeft up to, but not including, panelRight are skipped. With the
            // defaults of -1 and -1 no column fits both conditions, so the whole row is counted.
            if (x >= panelLeft && x < panelRight) continue;
            const uint8_t* pixel = image.atTopLeft(x, y);
            white += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
        }
    return white;
}

} // namespace

// The host's own words follow the language the game tells it, in each of the game's eleven: every
// letter is one the chosen font can draw, and the words are drawn.
TEST_F(EngineTest, TheHostsOwnWordsFollowTheGamesLanguage) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"))
        GTEST_SKIP() << "Debian's Noto fonts are not installed";
    const int width = 576, height = 768;
    desktop::DesktopControls controls(width, height, nullptr, 50);
    // The last callback passes the game's language id on to the controls. The test then speaks to
    // the bridge as the game does, and the whole path from there to the words is covered.
    desktop::DesktopHostBridge bridge(
        nullptr, [] {}, {}, {}, {}, [&](int id) { controls.setLanguage(id); });
    const desktop::DesktopNotices& notices = controls.notices();
    // A text shown in two languages ends up as one entry with a count of 2, which is how an
    // untranslated text is found below.
    std::map<std::string, int> seen; // each text, with how many languages show it
    for (int language = 0; language < 11; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        bridge.languageCodeIs(std::to_string(language));
        controls.askToQuit();
        // A change of 0 brings up the volume panel and leaves the value at the 50 it started with.
        controls.changeVolume(0);
        // The folder comes with a trailing slash and below the given home, and must be shown as
        // "~/Pictures": home shortened and the slash dropped.
        controls.tellCopyFailed("/home/ann/Pictures/", "/home/ann");
        // Taken as a copy, because the note about the saved picture further down replaces these
        // words.
        const desktop::Words notSaved = notices.noteWords();
        EXPECT_EQ(notSaved.value, "~/Pictures");
        EXPECT_EQ(desktop::DesktopNotices::lettersWithoutGlyphs(notSaved, language), "") << notSaved.text();
        ++seen[notSaved.text()];
        // Measured before the next note is shown, since both notes use the same strip at the
        // bottom.
        EXPECT_GT(whitePixelsOfOverlay(width, height, height - 80, height - 20), 200)
            << "the words that the picture was not saved are drawn: " << notSaved.text();
        controls.tellWhereCopied("/home/ann/Pictures/Pawvella-2027-01-03-010203.png", "/home/ann");
        for (const desktop::Words* words :
             {&notices.quitWords(), &notices.volumeWords(), &notices.noteWords()}) {
            EXPECT_EQ(desktop::DesktopNotices::lettersWithoutGlyphs(*words, language), "") << words->text();
            ++seen[words->text()];
        }
        EXPECT_EQ(notices.volumeWords().value, "50");
        EXPECT_EQ(notices.noteWords().value, "~/Pictures/Pawvella-2027-01-03-010203.png");
        // For a height of 768 these are rows 309 to 358, around and above the middle, where the
        // quit hint is.
        EXPECT_GT(whitePixelsOfOverlay(width, height, height / 2 - 75, height / 2 - 25), 200)
            << "the quit hint's words are drawn: " << notices.quitWords().text();
        EXPECT_GT(whitePixelsOfOverlay(width, height, 20, 80), 200)
            << "the volume's words are drawn: " << notices.volumeWords().text();
        EXPECT_GT(whitePixelsOfOverlay(width, height, height - 80, height - 20), 200)
            << "the note's words are drawn: " << notices.noteWords().text();
        // The quit panel takes the middle 80 % of the width, the volume's the middle 60 %.
        EXPECT_EQ(
            whitePixelsOfOverlay(width, height, height / 2 - 75, height / 2 - 25, width / 10, width * 9 / 10),
            0)
            << "the quit hint's words run out of their panel: " << notices.quitWords().text();
        // 576 / 5 = 115 and 576 * 4 / 5 = 460, so columns 115 to 459 are left out and each white
        // pixel counted lies outside the panel.
        EXPECT_EQ(whitePixelsOfOverlay(width, height, 20, 80, width / 5, width * 4 / 5), 0)
            << "the volume's words run out of their panel: " << notices.volumeWords().text();
        controls.step(3.0, false);
    }

    // A desktop in Chinese, Japanese, Korean or Russian names its pictures folder in its own
    // letters: the path is drawn whole in them.
    const struct {
        // The id the game sends for the language. The same id is used to ask which letters the
        // font lacks, so the folder name is checked against the font that draws it.
        int language;
        const char* folder;
    } ownFolders[] = {{0, "图片"}, {6, "画像"}, {5, "사진"}, {4, "Изображения"}};
    for (const auto& own : ownFolders) {
        SCOPED_TRACE(own.folder);
        bridge.languageCodeIs(std::to_string(own.language));
        controls.tellWhereCopied(std::string("/home/ann/") + own.folder + "/Pawvella-2027-01-03-010203.png",
                                 "/home/ann");
        EXPECT_EQ(notices.noteWords().value,
                  std::string("~/") + own.folder + "/Pawvella-2027-01-03-010203.png");
        EXPECT_EQ(desktop::DesktopNotices::lettersWithoutGlyphs(notices.noteWords(), own.language), "");
        EXPECT_GT(whitePixelsOfOverlay(width, height, height - 80, height - 20), 200);
    }
    // 10 is English, the last of the ids 0 to 10. It is set here for the check at the end of the
    // test, where a bad code must leave it in place.
    bridge.languageCodeIs("10");
    // A count of 1 means one language showed this English text. A language without its own
    // translation that fell back to English would raise it.
    EXPECT_EQ(seen["Keep holding to quit"], 1) << "English only where the game is in English";
    EXPECT_EQ(seen["Picture saved: ~/Pictures/Pawvella-2027-01-03-010203.png"], 1);
    EXPECT_EQ(seen["Could not save the picture in ~/Pictures"], 1);
    // Eleven languages with four texts each make 44 if no two are alike, so 42 leaves room for two
    // repeats.
    EXPECT_GE(seen.size(), 42u) << "only the volume may read alike in a few languages (French \"Volume\")";

    bridge.languageCodeIs("not a number");
    controls.changeVolume(0);
    EXPECT_EQ(notices.volumeWords().text(), "Volume 50 %") << "English, the last language told, stays";
}

// A child's tap of the back key on the title quits nothing but leaves the hint up for a moment,
// so a parent sees how to quit; held, the key quits.
TEST_F(EngineTest, AQuickTapOfTheBackKeyOnTheTitleShowsTheQuitHintForAMoment) {
    desktop::DesktopControls controls(576, 768, nullptr, 100);
    const desktop::DesktopNotices& notices = controls.notices();
    // The second argument of step() says whether the back key is held. One frame held and one
    // released make the quick tap.
    controls.askToQuit(); // the game's answer to the key going down
    controls.step(1.0 / 60, true);
    controls.step(1.0 / 60, false); // let go
    // Stops a tenth of a second short of the limit, so that the rounding of many steps of 1/60
    // cannot decide the result. The step of 0.2 after the loop then goes clearly past it.
    for (double shown = 0; shown < desktop::DesktopControls::kQuitHintSeconds - 0.1; shown += 1.0 / 60) {
        ASSERT_TRUE(notices.isQuitShown()) << "after " << shown << " s";
        controls.step(1.0 / 60, false);
    }
    controls.step(0.2, false);
    EXPECT_FALSE(notices.isQuitShown()) << "gone after a moment";
    EXPECT_FALSE(controls.quitConfirmed());

    controls.askToQuit();
    // One frame more than the hold time needs at 60 a second, so that rounding in the summed steps
    // cannot leave the hold just short.
    for (int frame = 0; frame < 60 * desktop::DesktopControls::kQuitHoldSeconds + 1; ++frame)
        controls.step(1.0 / 60, true);
    EXPECT_TRUE(controls.quitConfirmed());
}

TEST_F(EngineTest, HeadlessRunWritesAScreenshotOfTheWindowSize) {
    // A window larger than the game's canvas is drawn at the canvas size on the CPU and
    // stretched: the screenshot still has every pixel of the window.
    const struct {
        // `reduced` tells whether the run must say that it draws at the smaller size. 120 x 160
        // fits within 768 x 1024 and 1080 x 1920 does not.
        int width, height;
        bool reduced;
    } windows[] = {{120, 160, false}, {1080, 1920, true}};
    for (auto window : windows) {
        const std::string dir = harness().writableDir();
        const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
        RunResult run = runPawvella("--headless --size " + size + " --frames 5 --tap 60,80@2 --screenshot '" +
                                        dir + "/shot.png' --data-dir '" + dir + "/data'",
                                    dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("drawing frames at up to 768 x 1024") != std::string::npos, window.reduced)
            << size << ": " << run.output;
        std::string file = readFile(dir + "/shot.png");
        // The decoder takes unsigned bytes, while readFile gives chars.
        std::vector<unsigned char> bytes(file.begin(), file.end());
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(eng::decodePng(bytes, w, h, rgba)) << size;
        EXPECT_EQ(w, window.width);
        EXPECT_EQ(h, window.height);
        // Byte 25 of a PNG is the colour type: 8 bytes of signature, 8 of chunk length and name, 8
        // of width and height, and 1 of bit depth come before it. 2 means RGB. It is read from the
        // file because the decoder hands back RGBA either way. at() throws if the file is too
        // short.
        EXPECT_EQ(bytes.at(25), 2) << "RGB without alpha";
        EXPECT_TRUE(std::filesystem::is_directory(dir + "/data")) << "the data directory is made";
    }
}

// Start-up is measured from outside the process: with --verbose the host says once when its
// first frame was drawn, on the same steady clock a parent process reads.
TEST_F(EngineTest, AVerboseRunSaysOnceWhenTheFirstFrameWasDrawnOnTheParentsClock) {
    const std::string dir = harness().writableDir();
    auto steadyMs = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const std::string marker = "first frame drawn ";
    // The second run leaves out --verbose and must not print the line, which shows that the option
    // is what brings it out.
    for (const bool verbose : {true, false}) {
        // Taken before the child process starts, as `after` is taken once it has ended. The
        // printed stamp must fall between the two, which works because both processes read one
        // clock that does not jump when the time of day is set.
        const double before = steadyMs();
        RunResult run = runPawvella(std::string("--headless --frames 4") + (verbose ? " --verbose" : "") +
                                        " --data-dir '" + dir + "/data'",
                                    dir);
        const double after = steadyMs();
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t at = run.output.find(marker);
        if (!verbose) {
            EXPECT_EQ(at, std::string::npos) << "only asked for: " << run.output;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << run.output;
        // The search starts one character after the first hit, so it finds a second line and not
        // the same one again.
        EXPECT_EQ(run.output.find(marker, at + 1), std::string::npos)
            << "once, not every frame: " << run.output;
        double intoMain = -1, stamp = -1;
        // sscanf returns how many numbers it filled in. Anything but 2 means the line has changed
        // its form, and the values would then still be the -1 set above.
        ASSERT_EQ(std::sscanf(run.output.c_str() + at, "first frame drawn %lf ms into main, at %lf ms",
                              &intoMain, &stamp),
                  2)
            << run.output;
        EXPECT_GT(intoMain, 0.0);
        EXPECT_GT(stamp, before) << "the stamp is on this process's steady clock";
        EXPECT_LT(stamp, after) << "and before the run ended";
        EXPECT_LT(intoMain, after - before) << "main began after the spawn";
    }
}

TEST_F(EngineTest, BadCommandLineStopsWithUsage) {
    RunResult run = runPawvella("--size big", harness().writableDir());
    // 2 is the code for a command line or folder the program cannot use. A missing display ends
    // with 1, as the next test shows, so a script can tell them apart.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--size"), std::string::npos);
    EXPECT_NE(run.output.find("usage:"), std::string::npos);
}

// Each bad folder or value a user may give, run for real: what the program says and how it ends.
TEST_F(EngineTest, BadFoldersAndValuesGetAClearWordAndTheRightExit) {
    const std::string dir = harness().writableDir();
    std::ofstream(dir + "/a-file") << "not a folder";
    std::filesystem::create_directories(dir + "/empty");
    // Given to every run in this test, so that none of them falls back on the data folder of the
    // user who runs the tests.
    const std::string data = " --data-dir '" + dir + "/data'";
    // `says` is looked for anywhere in the output. An empty string is found in any text, so a case
    // with "" checks the exit code alone.
    struct Case {
        std::string arguments;
        int exitCode;
        const char* says;
    };
    // An unknown language is reported but does not stop the run, hence exit code 0. 2147483647 is
    // the largest 32-bit int and still a valid frame; with 3 frames to run the tap is not reached,
    // but working out anything beyond that number would overflow.
    const Case cases[] = {
        {"--headless --resources '" + dir + "/nowhere'" + data, 2, "is not a folder"},
        {"--headless --resources '" + dir + "/empty'" + data, 2, "holds no asset pack"},
        {"--headless --autoplay --screenshots '" + dir + "/a-file'" + data, 2,
         "--screenshots wants a folder"},
        {"--headless --frames 2 --language xx" + data, 0,
         "no language \"xx\" (it knows zh fr de es ru ko ja nl ar hi en)"},
        {"--headless --frames 3 --tap 1,1@2147483647" + data, 0, ""}, // the last frame: no overflow
        {"--size 400x500" + data, 1, "no display"},                   // see the environment below
        {"--screenshots '" + dir + "/shots'" + data, 2, "only with --autoplay"},
    };
    for (const Case& c : cases) {
        // No display at all, as over ssh or in a service: nothing may run unseen.
        RunResult run = runPawvella(c.arguments, dir, "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        // The C++ runtime prints these words when an exception goes uncaught, so this catches a
        // crash even where the expected message was printed before it.
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
    }
    // Without any display session (no XDG_RUNTIME_DIR either, as over ssh), only our own words.
    RunResult run =
        runPawvella("--size 400x500" + data, dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    size_t lineStart = 0;
    while (lineStart < run.output.size()) {
        // find() gives npos when the last line has no line break, and min() turns that into the
        // end of the text. The next start then lies past the end and the loop stops.
        const size_t lineEnd = std::min(run.output.find('\n', lineStart), run.output.size());
        // The prefix is 10 characters long with its space. An empty line fails as well, since it
        // does not begin with it.
        EXPECT_EQ(run.output.compare(lineStart, 10, "pawvella: "), 0)
            << "a line that is not the game's: " << run.output.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
    }
}

TEST_F(EngineTest, AHeadlessRunWithoutADataFolderUsesAFreshOneAndLeavesNothingBehind) {
    const std::string dir = harness().writableDir();
    // A temporary folder of its own, apart from `dir`, where run.log is written. The check that it
    // is empty afterwards then speaks of the program alone.
    const std::string temporary = dir + "/tmp";
    std::filesystem::create_directories(temporary);
    RunResult run =
        runPawvella("--headless --frames 5", dir, "env TMPDIR='" + temporary + "' HOME='" + dir + "/home'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The program has to have named a folder inside TMPDIR. Without this, an empty folder at the
    // end could also mean that it was not used at all.
    EXPECT_NE(run.output.find("data " + temporary + "/pawvella-headless-"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the fresh folder is removed at exit";
    EXPECT_FALSE(std::filesystem::exists(dir + "/home/.local/share/Pawvella"))
        << "the player's own data is untouched";
}

// Run for real by a user the password database does not know, without HOME: the game says where
// its progress could go instead and writes nothing into the folder it was started from.
TEST_F(EngineTest, WithoutAnyHomeFolderTheGameRefusesToStartAndWritesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "running as a user unknown to the system needs root (setpriv)";
    // Looks upwards from 61000 for the first id the password database does not know, as getpwuid
    // returns null for such an id.
    uid_t unknown = 61000;
    while (::getpwuid(unknown))
        ++unknown;
    const std::string dir = harness().writableDir();
    const std::string started = dir + "/started-here";
    std::filesystem::create_directories(started);
    // Both folders are opened to everyone so that the unknown user could write there. Otherwise
    // the folder would stay empty for lack of permission, and the check at the end would prove
    // nothing.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    std::filesystem::permissions(started, std::filesystem::perms::all);
    const std::string id = std::to_string(unknown);
    // The shell changes folder and drops the variables before setpriv starts the game under the
    // unknown id. The log is opened by the shell, still as root, so the messages arrive whatever
    // the game's user may do.
    RunResult run = runPawvella("--size 400x500", started,
                                "cd '" + started +
                                    "' && env -u HOME -u XDG_DATA_HOME -u PAWVELLA_DATA_DIR -u DISPLAY "
                                    "-u WAYLAND_DISPLAY setpriv --reuid=" +
                                    id + " --regid=" + id + " --clear-groups");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("no home folder"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--data-dir"), std::string::npos) << run.output;
    // The log is the test's own file and lies in the folder under test, so it goes before the
    // folder is checked.
    std::filesystem::remove(started + "/run.log");
    EXPECT_TRUE(std::filesystem::is_empty(started)) << "nothing in the folder it was started from";
}

TEST_F(EngineTest, ASharedPictureIsCopiedToThePicturesFolderUnderADatedName) {
    const std::string dir = harness().writableDir();
    std::string toldWhere;
    // The Pictures folder has not been made by the test, so the bridge has to make it for the
    // first copy.
    desktop::DesktopHostBridge bridge(
        nullptr, [] {}, dir + "/Pictures", [&](const std::string& copy) { toldWhere = copy; });
    std::ofstream(dir + "/Image_Save.png") << "picture";
    testing::internal::CaptureStdout();
    bridge.shareImage("Image_Save.png");
    bridge.shareImage("Image_Save.png"); // twice in one second: two pictures, none overwritten
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(toldWhere.empty()) << "the host is told where the copy went";
    // The second share has replaced the path told for the first, and both ways of learning it must
    // name the same file.
    EXPECT_EQ(toldWhere, bridge.lastCopiedPath());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/Pictures"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        // Pawvella-YYYY-MM-DD-HHMMSS.png (a second copy in the same second gets "-2")
        EXPECT_EQ(name.rfind("Pawvella-20", 0), 0u) << name;
        // The name is 9 characters of "Pawvella-", 10 of date, 1 dash, 6 of time and 4 of ".png",
        // 30 in all; "-2" makes it 32. Both lengths are allowed for either file, as the second may
        // change between the two shares.
        EXPECT_TRUE(name.size() == 30 || name.size() == 32) << name;
        EXPECT_EQ(readFile(dir + "/Pictures/" + name), "picture");
    }
    // Time 0 must give the same length too, which holds when each part of the date is filled up
    // with zeros.
    EXPECT_EQ(desktop::sharedPictureName(0).size(), 30u);
}

// The copy goes in whole under a name nothing has: what is at a name already, a picture or a link
// pointing out of the folder, is left alone, and a folder that is full is left as it was.
TEST_F(EngineTest, TheShareCopyNeverGoesThroughALinkNorLeavesAPieceBehind) {
    namespace fs = std::filesystem;
    const std::string dir = harness().writableDir();
    const std::string pictures = dir + "/Pictures";
    fs::create_directories(pictures);
    fs::create_directories(dir + "/elsewhere");
    std::ofstream(dir + "/Image_Save.png") << "picture";
    // The names the copy may predict for this second and the next few, taken: a dangling link
    // out of the folder first, then a picture of the player's.
    const std::time_t now = std::time(nullptr);
    // Five seconds are covered because the clock may move on before the share happens. In each of
    // them numbers 1 and 2 are taken, so the copy has to find a later one.
    for (std::time_t when = now; when < now + 5; ++when) {
        const std::string name = desktop::sharedPictureName(when);
        // The link's target does not exist. A check that follows links would call the name free,
        // and opening it for writing would then create the file in the other folder.
        fs::create_symlink(dir + "/elsewhere/" + name, desktop::numberedPicturePath(pictures, name, 1));
        std::ofstream(desktop::numberedPicturePath(pictures, name, 2)) << "the player's own";
    }
    std::string toldWhere;
    desktop::DesktopControls controls(576, 768, nullptr, 100);
    const desktop::DesktopNotices& notices = controls.notices();
    // `dir` is passed as the home folder, so the notes below read "~/..." whatever the temporary
    // folder is called.
    auto tellNotSaved = [&](const std::string& folder) { controls.tellCopyFailed(folder, dir.c_str()); };
    desktop::DesktopHostBridge bridge(
        nullptr, [] {}, pictures, [&](const std::string& copy) { toldWhere = copy; }, tellNotSaved);
    testing::internal::CaptureStdout();
    bridge.shareImage("Image_Save.png");
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(toldWhere.empty());
    EXPECT_FALSE(notices.isNoteShown()) << "a picture that was saved is not said to be lost";
    EXPECT_EQ(fs::path(toldWhere).parent_path(), fs::path(pictures));
    // symlink_status looks at the entry itself. A plain status would follow a link and could call
    // it a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(toldWhere))) << toldWhere;
    EXPECT_EQ(readFile(toldWhere), "picture");
    EXPECT_TRUE(fs::is_empty(dir + "/elsewhere")) << "nothing was written through a link";
    int links = 0, theirs = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) {
        links += fs::is_symlink(entry.symlink_status());
        // A dangling link cannot be opened and reads as empty, so it is not counted among the
        // player's pictures.
        theirs += readFile(entry.path().string()) == "the player's own";
    }
    EXPECT_EQ(links, 5);
    EXPECT_EQ(theirs, 5) << "no picture already there was replaced";

    // A full folder: the write fails part-way, and nothing of it is left.
    fs::remove_all(pictures);
    fs::create_directories(pictures);
    // The whole table is kept so that it can be put back after the share. It is shared by the
    // process, and later writes would fail if the replacement stayed.
    const eng::FileSystemCalls working = eng::fileSystemCalls();
    eng::fileSystemCalls().write = [](int fd, const void* data, size_t size) -> ssize_t {
        static bool firstPiece = true;
        // The first call writes at most 3 of the 7 bytes of "picture" and reports that, as a real
        // short write does. Each later call fails with ENOSPC, so the copy is already begun when
        // the disk is full.
        if (std::exchange(firstPiece, false)) return ::write(fd, data, std::min<size_t>(size, 3));
        errno = ENOSPC;
        return -1;
    };
    toldWhere.clear();
    testing::internal::CaptureStdout();
    bridge.shareImage("Image_Save.png");
    testing::internal::GetCapturedStdout();
    // Put back before the checks, so that a failing ASSERT, which leaves the test at once, cannot
    // leave the broken write in place.
    eng::fileSystemCalls() = working;
    EXPECT_TRUE(toldWhere.empty()) << "no copy is reported";
    EXPECT_TRUE(fs::is_empty(pictures)) << "no truncated copy, no temporary file";
    EXPECT_TRUE(harness().logged("cannot copy the picture")) << "and the log says why";
    ASSERT_TRUE(notices.isNoteShown()) << "the parent who pressed share is told";
    EXPECT_EQ(notices.noteWords().text(), "Could not save the picture in ~/Pictures");

    // A pictures folder that cannot be made (a file has its name), and a share of a picture the
    // game never saved: the parent is told too, whichever folder it was.
    std::ofstream(dir + "/NotAFolder") << "a file";
    desktop::DesktopHostBridge nowhere(
        nullptr, [] {}, dir + "/NotAFolder/Pictures/", {}, tellNotSaved);
    for (const char* share : {"Image_Save.png", "never_saved.png"}) {
        // Lets the note of the previous round run out. The check after it makes sure that the note
        // seen next comes from this share.
        controls.step(desktop::DesktopNotices::kNoteSeconds + 1, false);
        ASSERT_FALSE(notices.isNoteShown());
        testing::internal::CaptureStdout();
        nowhere.shareImage(share);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(notices.isNoteShown()) << share;
        EXPECT_EQ(notices.noteWords().text(), "Could not save the picture in ~/NotAFolder/Pictures") << share;
    }
}

TEST(DesktopOptions, PicturesFolderFromTheEnvironmentTheUserDirsFileOrHome) {
    // Makes a reader that knows one file, the one under HOME's .config, and gives an empty string
    // for any other path. A lookup in the wrong place therefore finds nothing. The text is
    // captured by value, since the argument is gone when the reader is called.
    auto userDirs = [](std::string contents) {
        return [contents](const std::string& path) {
            return path == "/home/ann/.config/user-dirs.dirs" ? contents : std::string();
        };
    };
    const auto none = userDirs("");
    EXPECT_EQ(desktop::picturesDirectory(
                  fakeEnvironment({{"XDG_PICTURES_DIR", "/srv/pics"}, {"HOME", "/home/ann"}}), none),
              "/srv/pics/");
    // The comment line has to be skipped, the quotes removed and $HOME replaced by the value from
    // the environment given.
    EXPECT_EQ(desktop::picturesDirectory(
                  fakeEnvironment({{"HOME", "/home/ann"}}),
                  userDirs("# written by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n")),
              "/home/ann/Bilder/");
    EXPECT_EQ(desktop::picturesDirectory(fakeEnvironment({{"HOME", "/home/ann"}}),
                                         userDirs("XDG_PICTURES_DIR=\"$HOME/\"\n")),
              "/home/ann/Pictures/")
        << "a pictures folder that is home itself means none is set";
    EXPECT_EQ(desktop::picturesDirectory(fakeEnvironment({{"HOME", "/home/ann"}}), none),
              "/home/ann/Pictures/");
    // Without HOME there is no folder to name, and the result is empty rather than a path such as
    // "/Pictures/".
    EXPECT_EQ(desktop::picturesDirectory(fakeEnvironment({}), none), "");
}

TEST(WindowLayout, TheGameIsShownAsLargeAsFitsCentredAndClicksMapBack) {
    struct Case {
        int windowW, windowH;
        desktop::PixelBox box;
    };
    // The smaller scale decides. For 1000 x 600 it is 600 / 768, which makes the width 450 and
    // leaves (1000 - 450) / 2 = 275 on each side. For 400 x 900 it is 400 / 576, the height is cut
    // to 533 and the bar above to 183.
    const Case cases[] = {
        {576, 768, {0, 0, 576, 768}},      // the same size
        {1000, 600, {275, 0, 450, 600}},   // wide: bars left and right
        {400, 900, {0, 183, 400, 533}},    // tall: bars above and below
        {1280, 1024, {256, 0, 768, 1024}}, // fullscreen
    };
    for (const Case& c : cases) {
        const desktop::PixelBox box = desktop::letterbox(576, 768, c.windowW, c.windowH);
        EXPECT_EQ(box, c.box) << c.windowW << "x" << c.windowH;
        // The bottom right corner of the box must come back as the full surface size, 576 x 768.
        // This tests the offset and the scale together, which the top left corner would not.
        auto [x, y] =
            desktop::windowToSurface(box, 576, 768, float(box.x + box.width), float(box.y + box.height));
        EXPECT_FLOAT_EQ(x, 576);
        EXPECT_FLOAT_EQ(y, 768);
    }
    // The shape stays 3 to 4: 870 is about 85 % of the screen's 1024, and three quarters of it,
    // cut to a whole number, is 652. On the narrow screen the width of 600 is the limit, and the
    // height follows as 800.
    EXPECT_EQ(desktop::defaultWindowSize(1280, 1024), std::make_pair(652, 870));
    EXPECT_EQ(desktop::defaultWindowSize(600, 1920), std::make_pair(600, 800))
        << "never wider than the screen";
}

// A window dragged to a new size: the picture follows the first size at once, keeps its size
// while sizes keep coming, and fits the window once it has been still for a moment, so the
// renderer makes a frame target for two sizes of a drag, not for every one.
TEST(WindowLayout, ADraggedWindowIsFollowedAtItsFirstSizeAndOnceItIsStill) {
    const double still = desktop::ResizeSettling::kStillSeconds;
    desktop::ResizeSettling settling;
    int fits = 0;
    // 4,000 sizes of a drag, 10 ms apart, then nothing: checked every 5 ms in between.
    double now = 100;
    for (int size = 0; size < 4000; ++size, now += 0.010) {
        // Both calls return true when the picture should be fitted to the window now, so the sum
        // counts how often that happens during the drag.
        fits += settling.sizeChanged(now);
        fits += settling.settled(now + 0.005);
    }
    EXPECT_EQ(fits, 1) << "only the first size of the drag";
    // The loop adds 10 ms after its last size too, so that size came at now - 0.010. The time of
    // stillness is counted from there, and half of it is not enough.
    EXPECT_FALSE(settling.settled(now - 0.010 + still / 2));
    EXPECT_TRUE(settling.settled(now - 0.010 + still));
    EXPECT_FALSE(settling.settled(now + 10)) << "once";
    // A single change a while later (fullscreen, maximised): followed at once, nothing to settle.
    EXPECT_TRUE(settling.sizeChanged(now + 20));
    EXPECT_FALSE(settling.settled(now + 30));

    // While the drag goes on, the picture keeps its size, centred, even past the window's sides.
    EXPECT_EQ(desktop::centredBox(450, 600, 1000, 600), (desktop::PixelBox{275, 0, 450, 600}));
    // The offsets may be negative: (400 - 450) / 2 = -25 and (500 - 600) / 2 = -50. The picture
    // then runs past both sides equally instead of being pushed to one corner.
    EXPECT_EQ(desktop::centredBox(450, 600, 400, 500), (desktop::PixelBox{-25, -50, 450, 600}));
}

TEST(WindowLayout, TheRememberedWindowSurvivesARunAndADamagedFileReadsAsNothing) {
    // The process id keeps test runs at the same time apart. The folders do not exist yet, so
    // writing the file has to make them.
    const std::string path =
        testing::TempDir() + "pawvella-layout-" + std::to_string(getpid()) + "/Pawvella/desktop.conf";
    ASSERT_TRUE(desktop::writeRememberedDesktop(path, {700, 900, true, 40}));
    const desktop::RememberedDesktop read = desktop::readRememberedDesktop(path);
    EXPECT_EQ(read.width, 700);
    EXPECT_EQ(read.height, 900);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_EQ(read.volumePercent, 40);
    // Opening the stream empties the file written before. A window of 99999 x 12 is refused and
    // leaves the width at 0, for nothing remembered, and a volume of 250 goes back to the default
    // of 100 and is not merely cut off.
    std::ofstream(path) << "window=99999x12\nvolume=250\nrubbish\n";
    const desktop::RememberedDesktop damaged = desktop::readRememberedDesktop(path);
    EXPECT_EQ(damaged.width, 0);
    EXPECT_EQ(damaged.volumePercent, 100);
    // Neither file is read when it is no small regular file: a FIFO would hold the start up, a link
    // to /dev/zero fill the memory.
    for (const testing_support::HostileFileCase& c : testing_support::kHostileFiles) {
        // The content offered is valid, with values that differ from the defaults. Getting 0 and
        // 100 then shows that the file was turned down for what it is, not for what it says.
        testing_support::makeHostileFile(path, c.kind, "window=700x900\nvolume=40\n");
        const desktop::RememberedDesktop hostile = desktop::readRememberedDesktop(path);
        EXPECT_EQ(hostile.width, 0) << c.what;
        EXPECT_EQ(hostile.volumePercent, 100) << c.what;
        const std::string userDirs = std::filesystem::path(path).parent_path().string() + "/user-dirs.dirs";
        testing_support::makeHostileFile(userDirs, c.kind, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        // XDG_CONFIG_HOME leads to the folder holding the hostile user-dirs file, and the real
        // file reader is used. Refused, it counts as absent, so the folder is Pictures under HOME
        // and not Bilder.
        EXPECT_EQ(
            desktop::picturesDirectory(
                fakeEnvironment({{"HOME", "/home/ann"},
                                 {"XDG_CONFIG_HOME", std::filesystem::path(path).parent_path().string()}}),
                desktop::readDesktopFile),
            "/home/ann/Pictures/")
            << c.what;
    }
    // Two levels up from the file is the folder named after the process id, so everything this
    // test made goes with it.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path().parent_path());
    EXPECT_EQ(desktop::desktopConfigPath(fakeEnvironment({{"HOME", "/home/ann"}})),
              "/home/ann/.config/Pawvella/desktop.conf");
}
