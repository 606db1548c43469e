/*
 * Plays the running game from the splash screen through its four phases by queueing touches and
 * driving frames, and reports how far it came. playWholeGame builds a Player, whose play method
 * runs the steps in a fixed order, since each phase is opened from the level screen that the one
 * before returned to. Touches pass through send, which queues the touch, records it in the
 * PlayScript and drives one frame, so the recorded frame numbers match what the game saw. A step
 * that does not come throws Missed, which unwinds to playWholeGame and becomes the failure text of
 * the Result.
 */
#include "Autoplay.h"

#include "CommonPopup.h"
#include "Common_Bg_View.h"
#include "GameState.h"
#include "Phase1Class.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "Phase4Class.h"
#include "SplashScreen.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include "engine/Engine.h"
#include "engine/RenderTexture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace autoplay {

namespace {

using eng::Vec2;

// A milestone that did not come; ends the play.
struct Missed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The play script, one line per event, by frame (frames are 1/60 s, counted from the first one the
// autoplay drives; the desktop host starts it right after the launch):
//   touch FRAME began|moved|ended FINGER X Y    queued just before frame FRAME; host pixels,
//                                               origin top-left, y down
//   milestone FRAME NAME PICTURE                 reached once frame FRAME is drawn; PICTURE is
//                                               the file in the screenshot folder, or -
// Lines starting with # are comments. Replayed with the same random seed, language, window size
// and a fresh data folder, it leads any host through the same frames.
class PlayScript {
public:
    bool open(const std::string& path) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A bare file name has no parent folder, so there is nothing to create. An error here is
        // left in ec unread, because opening the file below fails if the folder is still missing.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        out_.open(path, std::ios::trunc);
        if (!out_) return false;
        out_ << "# Pawvella play script: touch FRAME PHASE FINGER X Y | milestone FRAME NAME PICTURE\n";
        return true;
    }
    void touch(unsigned long frame, eng::TouchPhase phase, int finger, Vec2 host) {
        // Without a requested script the stream was never opened, and the play goes on unrecorded.
        if (!out_.is_open()) return;
        char line[128];
        // Nine significant digits let a 32-bit float read back as the same value, so a replay gets
        // the same coordinates. Even with a 20-digit frame number the line stays near 80
        // characters, well inside the buffer.
        std::snprintf(line, sizeof line, "touch %lu %s %d %.9g %.9g\n", frame, phaseName(phase), finger,
                      double(host.x), double(host.y));
        out_ << line;
    }
    // An empty picture is written as a dash so that the line keeps its number of fields. Names
    // must contain no spaces for the same reason.
    void milestone(unsigned long frame, const std::string& name, const std::string& picture) {
        if (out_.is_open())
            out_ << "milestone " << frame << ' ' << name << ' ' << (picture.empty() ? "-" : picture) << '\n';
    }
    // A script that was never asked for is not a failure. A stream error stays set once it has
    // happened, so a check at a milestone also covers the touch lines before it.
    bool failed() const { return out_.is_open() && !out_.good(); }

private:
    static const char* phaseName(eng::TouchPhase phase) {
        switch (phase) {
        case eng::TouchPhase::Began:
            return "began";
        case eng::TouchPhase::Moved:
            return "moved";
        case eng::TouchPhase::Ended:
            return "ended";
        case eng::TouchPhase::Cancelled:
            return "cancelled";
        }
        return "?";
    }
    std::ofstream out_;
};

// Keeps references to the driver and the options, so both must outlive it. The counters start at
// construction and are not reset, so one object serves one play.
class Player {
public:
    Player(FrameDriver& driver, const Options& options) : driver_(driver), options_(options) {}

    void play() {
        // Opened before the first frame is driven, so no touch is missed and a path that cannot be
        // written ends the run at once.
        if (!options_.playScriptFile.empty() && !script_.open(options_.playScriptFile))
            throw Missed("cannot write the play script " + options_.playScriptFile);
        waitFor<SplashScreen>("the splash screen", 2);
        milestone("splash");
        waitFor<mainScreen_nail>("the title screen", 3);
        wait(1.6); // the title flies in; touches are taken after 0.5 s
        milestone("title");

        openLevelScreenFromTitle();
        playPhase1();
        expectProgress(1, "phase 1");
        playPhase2();
        expectProgress(2, "phase 2");
        playPhase3();
        expectProgress(3, "phase 3");
        playPhase4();

        levelScreen* level = waitFor<levelScreen>("the level screen", 2);
        tap(centreOf(level->backButton));
        waitFor<mainScreen_nail>("the title screen after the level screen's back button", 2);
        wait(1.0);
        milestone("title-again");
    }

    int milestones() const { return milestones_; }

private:
    // ---- Time and screens

    void frame() {
        // The counter rises only after the driver has accepted the frame, so frames_ is the number
        // of completed frames. The exception gets a closed window out of any depth of waiting or
        // dragging.
        if (!driver_.frame()) throw Missed("the window was closed");
        ++frames_;
    }
    // Rounds to the nearest whole frame, so a product a hair below a whole number does not lose
    // one: 1.6 seconds gives int(96.5), which is 96 frames.
    void wait(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i)
            frame();
    }
    // Gives null both when no scene is running and when the running scene's tree holds no T, so
    // waitFor can poll it during a change of screens.
    template <class T> T* screen() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        return scene ? scene->findInTree<T>() : nullptr;
    }
    template <class T> T* waitFor(const char* what, double seconds) {
        // Looks before driving each frame, so a screen that is already there costs no time. A
        // limit of 2 seconds allows 120 frames.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (T* found = screen<T>()) return found;
            frame();
        }
        // One more look, for a screen that arrived with the last frame of the loop.
        if (T* found = screen<T>()) return found;
        throw Missed(std::string("did not reach ") + what);
    }

    void say(const std::string& line) {
        if (options_.say) options_.say(line);
    }
    void milestone(const std::string& name) {
        // Counted before the file name is built, so pictures are numbered from one: the first is
        // 01-splash.png.
        ++milestones_;
        std::string line = "autoplay: " + name;
        std::string picture;
        if (!options_.screenshotDir.empty()) {
            std::filesystem::create_directories(options_.screenshotDir);
            char file[256];
            std::snprintf(file, sizeof file, "%02d-%s.png", milestones_, name.c_str());
            std::string path = options_.screenshotDir + "/" + file;
            eng::Size win = eng::Director::instance().getWinSize();
            std::string error;
            // A picture that cannot be drawn does not end the play. The reason goes into the
            // spoken line, and the script gets a dash because picture stays empty.
            if (eng::renderNodeToPng(eng::Director::instance().getRunningScene(), int(win.width),
                                     int(win.height), path, &error)) {
                line += " (" + path + ")";
                // The script gets the bare file name while the spoken line shows the whole path,
                // so the script does not depend on where the folder lies.
                picture = file;
            } else {
                line += " (no picture: " + error + ")";
            }
        }
        script_.milestone(frames_, name, picture);
        if (script_.failed()) throw Missed("cannot write the play script " + options_.playScriptFile);
        say(line);
    }
    void expectProgress(int level, const std::string& what) {
        int stored = eng::Settings::instance().getInt(kCompletlevelKey);
        // Only a lower value fails. A data folder that already holds progress 3 passes the check
        // for level 1.
        if (stored < level)
            throw Missed(what + " did not raise the stored progress to " + std::to_string(level) +
                         " (it is " + std::to_string(stored) + ")");
    }

    // ---- Touches (window coordinates, sent as the host sends them)

    void send(eng::TouchPhase phase, int finger, Vec2 point) {
        eng::Director& director = eng::Director::instance();
        // The same converted point goes to the queue and to the script, so a replay sends exactly
        // what the game received here.
        Vec2 host = director.convertToHost(point);
        director.queueTouches(phase, {{finger, host.x, host.y}});
        // frames_ counts finished frames, so the touch belongs to the next one: after 10 frames it
        // is recorded for frame 11, which the call below drives. Recording after that call would
        // be one frame late.
        script_.touch(frames_ + 1, phase, finger, host);
        frame();
    }
    void down(Vec2 p, int finger = 0) { send(eng::TouchPhase::Began, finger, p); }
    void move(Vec2 p, int finger = 0) { send(eng::TouchPhase::Moved, finger, p); }
    void up(Vec2 p, int finger = 0) { send(eng::TouchPhase::Ended, finger, p); }
    // Takes two frames, one for the press and one for the release, so the game sees them apart.
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    // Moves in small steps from where the finger is, like a real drag.
    void slide(Vec2& finger, Vec2 to, int steps = 6) {
        // Steps count from 1, so the first move already leaves the start and the last lands on the
        // target: from x 0 to 100 in 4 steps gives 25, 50, 75 and 100. Each step drives a frame.
        // The caller's finger is updated at the end, so that the next slide starts where this one
        // stopped.
        Vec2 from = finger;
        for (int s = 1; s <= steps; ++s)
            move(from + (to - from) * (float(s) / float(steps)));
        finger = to;
    }
    static Vec2 centreOf(const eng::Node* node) {
        // Starts from the middle in the node's own coordinates and converts it to the window, so
        // the node's place in the tree is accounted for. The node must not be null.
        eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    // Maps a point on the 768 by 1024 canvas to the window, each axis by its own ratio: in a
    // window of 1536 by 2048, {300, 200} becomes {600, 400}.
    static Vec2 scaled(Vec2 authored) {
        eng::Size win = eng::Director::instance().getWinSize();
        return {authored.x * win.width / 768.f, authored.y * win.height / 1024.f};
    }
    static float sy() { return eng::Director::instance().getWinSize().height / 1024.f; }

    // ---- Title and level screen

    void openLevelScreenFromTitle() {
        auto* title = waitFor<mainScreen_nail>("the title screen", 1);
        // The title tests its buttons 44 pixels below the finger.
        tap(centreOf(title->playButton) + Vec2(0, 44));
        waitFor<levelScreen>("the level screen from the play button", 2);
        wait(1.5); // the level buttons fly in
        milestone("level-screen");
    }

    void openPhase(int phase) {
        levelScreen* level = waitFor<levelScreen>("the level screen", 2);
        wait(1.5);
        // Phases count from 1 and the buttons from 0, so phase 1 taps levelButtons[0].
        tap(centreOf(level->levelButtons[size_t(phase - 1)]));
    }

    // ---- Phase 1: thorns, ointment, soap, shower, spray

    // Tools ride 100 canvas units above the finger; the shower hangs from it.
    Vec2 fingerFor(int tool, Vec2 toolAt) const {
        // Window y grows upwards, so subtracting puts the finger below the tool.
        return tool == Phase1Class::kShower ? toolAt : toolAt - Vec2(0, 100 * sy());
    }
    // The shift is the corner's offset from the tool's position, in canvas units. In a 768 by 1024
    // window, a plucker corner with shift {0, 75} meant for (400, 500) needs the tool at (400,
    // 425) and so the finger at (400, 325).
    Vec2 fingerForCorner(int tool, Vec2 shift, Vec2 corner) const {
        eng::Size win = eng::Director::instance().getWinSize();
        return fingerFor(tool, corner - Vec2(shift.x * win.width / 768.f, shift.y * sy()));
    }
    // Leaves the finger pressed and returns where it is. The caller slides on from that point and
    // must end with up.
    Vec2 grab(Phase1Class* phase, int tool) {
        Vec2 at = centreOf(phase->toolHitBoxes[size_t(tool)]);
        down(at);
        return at;
    }
    void rub(Vec2& finger, Vec2 at, int events) {
        // Each event drives one frame, so 200 events keep the tool in place for over three
        // seconds. The swing of one unit makes the position change from event to event instead of
        // repeating the same point.
        slide(finger, at, 4);
        for (int i = 0; i < events; ++i)
            move(i % 2 ? at + Vec2(1, 0) : at);
    }

    void playPhase1() {
        openPhase(1);
        Phase1Class* phase = waitFor<Phase1Class>("phase 1", 2);
        wait(2.0); // the tool bar slides in
        milestone("phase1");

        // One press carries the plucker through all three thorns: to the thorn, a short stay, then
        // to the plate, and only then on to the next.
        Vec2 finger = grab(phase, Phase1Class::kPlucker);
        for (size_t thorn = 0; thorn < 3; ++thorn) {
            slide(finger, fingerForCorner(Phase1Class::kPlucker, {0, 75},
                                          phase->pawView->thorns[thorn]->getPosition()));
            wait(0.3);
            slide(finger,
                  fingerForCorner(Phase1Class::kPlucker, {0, 75},
                                  phase->plateProbe->getPosition() -
                                      Vec2(25 * eng::Director::instance().getWinSize().width / 768.f, 0)));
        }
        up(finger);
        // Read after up, which has driven a frame, so the game has already handled the release.
        if (!gameState.Is_Tools_Completed_1) throw Missed("the thorns were not all pulled");
        milestone("phase1-thorns");

        finger = grab(phase, Phase1Class::kTube);
        for (size_t wound = 0; wound < 3; ++wound)
            slide(finger, fingerForCorner(Phase1Class::kTube, {-105, 135},
                                          phase->woundMarkers[wound]->getPosition()));
        slide(finger, scaled({300, 200}));
        up(finger);
        if (!gameState.Is_Tools_Completed_2) throw Missed("the wounds were not all treated");
        milestone("phase1-ointment");

        finger = grab(phase, Phase1Class::kSoap);
        const Vec2 strokes[] = {scaled({400, 500}), scaled({520, 600}), scaled({420, 700}),
                                scaled({560, 800}), scaled({380, 860})};
        // Cycles through the five points until the game reports the paw as covered. Each slide is
        // a single move and so a single frame, which caps the attempt at 2000 frames, about 33
        // seconds, instead of looping forever.
        for (int i = 0; i < 2000 && !gameState.Is_Tools_Completed_3; ++i)
            slide(finger, fingerFor(Phase1Class::kSoap, strokes[i % 5]), 1);
        up(finger);
        if (!gameState.Is_Tools_Completed_3) throw Missed("the soap did not cover the paw");
        milestone("phase1-soap");

        finger = grab(phase, Phase1Class::kShower);
        rub(finger, fingerFor(Phase1Class::kShower, phase->pawZone->getPosition()), 200);
        up(finger);
        if (!gameState.Is_Tools_Completed_4) throw Missed("the shower did not rinse the paw");
        milestone("phase1-shower");

        finger = grab(phase, Phase1Class::kSpray);
        // The nails are numbered from 1, here as in the paint and cutter tables. Each one takes 4
        // frames to reach and 51 of rubbing.
        for (int nail = 1; nail <= 4; ++nail)
            rub(finger,
                fingerForCorner(Phase1Class::kSpray, {100, 100},
                                phase->pawView->nailDirt[size_t(nail)]->getPosition()),
                51);
        up(finger);
        wait(2.0); // the celebration, and the level button comes alive
        milestone("phase1-complete");
        tap(centreOf(phase->levelItem));
        waitFor<levelScreen>("the level screen after phase 1", 2);
    }

    // ---- Phases 2 and 3: the chooser, the paint stick and the cutter

    static Vec2 authored(Vec2 p) { return scaled(p); }
    static float sx() { return eng::Director::instance().getWinSize().width / 768.f; }
    // Where the finger must be for the stick's tip to sit on nail n.
    static Vec2 stickPointFor(int nail) {
        // The empty entry at index 0 lets nails 1 to 4 index directly; other numbers are not
        // valid. In a 768 by 1024 window nail 1 gives (333 + 5 + 110, 358 + 5 + 135), which is
        // (448, 498).
        static const Vec2 targets[5] = {{}, {333, 358}, {429, 265}, {543, 272}, {632, 346}};
        return authored(targets[nail]) + Vec2(5, 5) + Vec2(110 * sx(), 135 * sy());
    }
    // Where the finger must be for the cutter's blades to sit on nail n.
    static Vec2 cutPointFor(int nail) {
        // Laid out like the stick's table, but the finger ends up below the nail: in a 768 by 1024
        // window nail 1 gives (333 + 5 + 40, 321 + 5 - 190), which is (378, 136).
        static const Vec2 targets[5] = {{}, {333, 321}, {431, 224}, {545, 232}, {628, 307}};
        return authored(targets[nail]) + Vec2(5, 5) + Vec2(40 * sx(), -190 * sy());
    }
    // Lies well above the nails, whose targets reach no higher than 358, so a stroke that ends
    // here lifts away from them.
    static Vec2 clearOfTheNails() { return authored({330, 760}); }

    // Presses a chooser tool, waits for the chooser to grow, taps an item and waits until it is
    // applied (a paint stick slides in for the painting categories).
    void choose(eng::MenuItemImage* tool, CommonPopup* chooser, ChooserCategory category, int item) {
        if (!chooser) throw Missed("no chooser was prepared");
        tap(centreOf(tool));
        wait(1.3);
        auto& items = chooser->itemButtons[size_t(category)];
        // Items count from 0, so item 2 needs at least three buttons. A short list or an empty
        // slot ends the play with a message instead of a null being tapped.
        if (size_t(item) >= items.size() || !items[size_t(item)]) throw Missed("a chooser has too few items");
        tap(centreOf(items[size_t(item)]));
        wait(2.0);
    }
    // Picks the stick up where it rests and paints the nails in one stroke.
    void paint(Common_Bg_View* paw, std::initializer_list<int> nails) {
        // Reads the stick's position at the moment of the press, so the stick must have come to
        // rest. The wait at the end of choose provides for that, which is why paint follows choose
        // directly.
        Vec2 finger = centreOf(paw->paintStick);
        down(finger);
        // The finger stays down from nail to nail, and its position carries over through the
        // reference that slide updates.
        for (int nail : nails)
            slide(finger, stickPointFor(nail), 4);
        slide(finger, clearOfTheNails(), 4);
        up(finger);
        wait(0.5);
    }

    void playPhase2() {
        openPhase(2);
        Phase2Class* phase = waitFor<Phase2Class>("phase 2", 2);
        wait(1.5);
        milestone("phase2");
        // The cutter: press its button and, with the same finger, clip every nail.
        Vec2 finger = centreOf(phase->toolButtons[0]);
        down(finger);
        for (int nail = 1; nail <= 4; ++nail)
            slide(finger, cutPointFor(nail), 4);
        slide(finger, clearOfTheNails(), 4);
        up(finger);
        wait(1.0);
        milestone("phase2-cut");
        // The shape is applied by the choice alone. The colour and the two textures that follow
        // each need a stroke of the stick as well.
        choose(phase->toolButtons[1], phase->chooser, ChooserCategory::NailShape, 2);
        milestone("phase2-shape");
        choose(phase->toolButtons[2], phase->chooser, ChooserCategory::NailColor, 5);
        paint(phase->pawView, {1, 2, 3, 4});
        milestone("phase2-colour");
        // The two textures share the nails out: this one goes on 1 and 3, the half-nail one on 2
        // and 4.
        choose(phase->toolButtons[3], phase->chooser, ChooserCategory::NailTexture, 3);
        paint(phase->pawView, {1, 3});
        choose(phase->toolButtons[4], phase->chooser, ChooserCategory::HalfNailTexture, 4);
        paint(phase->pawView, {2, 4});
        wait(1.5);
        milestone("phase2-complete");
        tap(centreOf(phase->levelItem));
        waitFor<levelScreen>("the level screen after phase 2", 2);
    }

    void playPhase3() {
        openPhase(3);
        Phase3Class* phase = waitFor<Phase3Class>("phase 3", 2);
        wait(2.0);
        milestone("phase3");
        choose(phase->toolButtons[0], phase->chooser, ChooserCategory::NailArtTexture, 2);
        paint(phase->pawView, {1, 2, 3, 4});
        milestone("phase3-nail-art");
        // A nail tattoo is chosen once and then put on by tapping each nail, without the stick.
        // The anklet and the leg tattoo after it need no touch beyond the choice.
        choose(phase->toolButtons[1], phase->chooser, ChooserCategory::TattoNail, 4);
        for (int nail = 1; nail <= 4; ++nail) {
            tap(centreOf(phase->pawView->nails[size_t(nail)]));
            wait(0.4);
        }
        milestone("phase3-nail-tattoos");
        choose(phase->toolButtons[2], phase->chooser, ChooserCategory::AnkletOnLeg, 5);
        choose(phase->toolButtons[3], phase->chooser, ChooserCategory::TattoOnLeg, 6);
        wait(1.5);
        milestone("phase3-complete");
        tap(centreOf(phase->levelItem));
        waitFor<levelScreen>("the level screen after phase 3", 2);
    }

    // ---- Phase 4: one choice in each of the five categories

    void playPhase4() {
        openPhase(4);
        Phase4Class* room = waitFor<Phase4Class>("phase 4", 2);
        wait(2.0);
        milestone("phase4");
        // Item indexes in the order of the tool buttons, which categoryOf must share: the first
        // button opens DressScreen, where index 3 takes the fourth item.
        const int picks[] = {3, 2, 4, 1, 5};
        for (size_t category = 0; category < 5; ++category) {
            // Fetched again for each category, so a chooser replaced since the last round is not
            // used through an old pointer.
            CommonPopup* popup = gameState.common_Popup;
            if (!popup) throw Missed("phase 4 prepared no chooser");
            tap(centreOf(room->toolButtons[category]));
            wait(1.3);
            auto& items = popup->itemButtons[size_t(categoryOf(category))];
            if (size_t(picks[category]) >= items.size() || !items[size_t(picks[category])])
                throw Missed("a dress-up chooser has too few items");
            tap(centreOf(items[size_t(picks[category])]));
            wait(1.5);
        }
        wait(1.0);
        milestone("phase4-dressed");
        tap(centreOf(room->levelItem));
        waitFor<levelScreen>("the level screen after phase 4", 2);
        milestone("level-screen-after-phase4");
    }

    // The index must be 0 to 4, as there is no range check. Changing this order without that of
    // the room's tool buttons would look for items in a category that was not opened.
    static ChooserCategory categoryOf(size_t index) {
        const ChooserCategory order[] = {ChooserCategory::DressScreen, ChooserCategory::CapScreen,
                                         ChooserCategory::GlassScreen, ChooserCategory::BeltScreen,
                                         ChooserCategory::ShoesScreen};
        return order[index];
    }

    FrameDriver& driver_;
    const Options& options_;
    int milestones_ = 0;
    unsigned long frames_ = 0; // frames driven since the launch
    PlayScript script_;
};

} // namespace

Result playWholeGame(FrameDriver& driver, const Options& options) {
    Player player(driver, options);
    Result result;
    // The count is taken before the play so that only this run's failures matter: 2 before and 3
    // after means one new failure.
    const int failedFlushesBefore = eng::Settings::instance().failedFlushes();
    try {
        player.play();
        // Progress that only lives in memory is lost when the app is closed: a failed write is a
        // failed run even when every screen came.
        const int failedFlushes = eng::Settings::instance().failedFlushes() - failedFlushesBefore;
        if (failedFlushes > 0)
            throw Missed("the game's progress could not be saved (" + std::to_string(failedFlushes) +
                         " settings writes failed)");
        result.ok = true;
    } catch (const Missed& missed) {
        // Only Missed becomes a failed Result; other exceptions go on to the caller.
        result.failure = missed.what();
        if (options.say) options.say(std::string("autoplay FAILED: ") + missed.what());
    }
    // Filled in after a failure too, so the caller can tell how far the play came.
    result.milestones = player.milestones();
    return result;
}

} // namespace autoplay
