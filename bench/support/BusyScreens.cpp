/*
 * Plays the game through taps, drags and harness frames until the wanted screen is at its busiest.
 * reachBusiest picks the route; the phase routes all pass through reachLevelScreen, which starts
 * from whatever screen is showing, and then openPhase. Each step waits a limited time for its
 * screen and then lets the entry animations finish, because a touch aimed at a moving button could
 * miss. A step that fails writes `failure` and returns false, and its callers pass that up
 * unchanged.
 */
#include "BusyScreens.h"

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

namespace bench_support {

namespace {

using eng::Vec2;

// Scale from the 768 x 1024 layout to the window, read afresh at each call. In a window of 1536 x
// 2048 both factors are 2, and authored({400, 500}) becomes (800, 1000).
float sx() {
    return eng::Director::instance().getWinSize().width / 768.f;
}
float sy() {
    return eng::Director::instance().getWinSize().height / 1024.f;
}
Vec2 authored(Vec2 p) {
    return {p.x * sx(), p.y * sy()};
}

// Looks before each frame, so a screen that is already up costs no frames, and once more at the
// end for one that came with the last frame. Two seconds are 120 frames; null means it never came.
template <class T> T* waitFor(GameHarness& game, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (T* found = game.screen<T>()) return found;
        game.frame();
    }
    return game.screen<T>();
}

// Moves a held finger in small steps, like a real drag.
void slide(GameHarness& game, Vec2& finger, Vec2 to, int steps) {
    // Needs finger 0 to be down already. From x = 0 to 40 in 4 steps the touches fall at 10, 20,
    // 30 and 40. `finger` is updated at the end, so the next stroke starts where this one stopped.
    const Vec2 from = finger;
    for (int s = 1; s <= steps; ++s)
        game.touchMove(0, from + (to - from) * (float(s) / float(steps)));
    finger = to;
}

// Only taps the button; the caller still has to wait for the phase's screen.
bool openPhase(GameHarness& game, int phase, std::string& failure) {
    if (!reachLevelScreen(game, failure)) return false;
    game.tap(levelButtonPoint(phase));
    return true;
}

bool reachTitle(GameHarness& game, std::string& failure) {
    game.skipSplash();
    if (!waitFor<mainScreen_nail>(game, 3)) {
        failure = "the title screen did not come";
        return false;
    }
    game.advance(1.6); // the title flies in; touches are taken after 0.5 s
    return true;
}

bool reachPhase1(GameHarness& game, std::string& failure) {
    if (!openPhase(game, 1, failure)) return false;
    Phase1Class* phase = waitFor<Phase1Class>(game, 2);
    if (!phase) {
        failure = "phase 1 did not open";
        return false;
    }
    game.advance(2.0); // the tool bar slides in

    // Soap: rub the paw until both layers of foam are full. The soap rides 100 units above the
    // finger.
    const Vec2 lift(0, 100 * sy());
    Vec2 finger = centreOf(phase->toolHitBoxes[Phase1Class::kSoap]);
    game.touchDown(0, finger);
    const Vec2 strokes[] = {authored({400, 500}), authored({520, 600}), authored({420, 700}),
                            authored({560, 800}), authored({380, 860})};
    // Takes one move per stroke and cycles through the five points. Subtracting the lift puts the
    // finger below each point so that the soap itself lands on it: for (400, 500) in a 768 x 1024
    // window the finger goes to (400, 400). The limit of 2000 moves ends the loop if the foam
    // never fills, and the check after touchUp tells the two endings apart.
    for (int i = 0; i < 2000 && !gameState.Is_Tools_Completed_3; ++i)
        slide(game, finger, strokes[i % 5] - lift, 1);
    game.touchUp(0, finger);
    if (!gameState.Is_Tools_Completed_3) {
        failure = "the soap did not fill the foam";
        return false;
    }

    // Shower: grab it and hold it still over the paw after a short drag, so the stream runs on
    // the paw while the foam is still full (it starts to thin after ten moves over the paw).
    finger = centreOf(phase->toolHitBoxes[Phase1Class::kShower]);
    // This touch is never released here: the shower must still be held when the function returns,
    // or the stream would not run during the measured frames.
    game.touchDown(0, finger);
    slide(game, finger, phase->pawZone->getPosition(), 4);
    // A count of 9 still passes; from 10 on the measurement would start with foam already
    // thinning.
    if (phase->rubCount >= 10) {
        failure = "the shower thinned the foam before the measurement";
        return false;
    }
    return true;
}

bool reachPhase2(GameHarness& game, std::string& failure) {
    if (!openPhase(game, 2, failure)) return false;
    Phase2Class* phase = waitFor<Phase2Class>(game, 2);
    if (!phase) {
        failure = "phase 2 did not open";
        return false;
    }
    game.advance(1.5); // the tools slide in
    CommonPopup* chooser = phase->chooser;
    if (!chooser) {
        failure = "phase 2 prepared no chooser";
        return false;
    }
    game.tap(centreOf(phase->toolButtons[2])); // the colour chooser
    game.advance(1.3);                         // it grows
    const auto& items = chooser->itemButtons[size_t(ChooserCategory::NailColor)];
    // Two checks that the tap worked: the colour list is filled, and the growth has ended.
    // Comparing with 0.99 instead of 1 leaves room for rounding in the scale.
    if (items.size() < 2 || chooser->getScaleX() < 0.99f) {
        failure = "the colour chooser did not open";
        return false;
    }
    return true;
}

bool reachPhase4(GameHarness& game, std::string& failure) {
    if (!openPhase(game, 4, failure)) return false;
    if (!waitFor<Phase4Class>(game, 2)) {
        failure = "phase 4 did not open";
        return false;
    }
    game.advance(2.5); // the buttons slide in; the first random face comes 3 s after the opening
    return true;
}

} // namespace

const char* screenName(BusyScreen screen) {
    switch (screen) {
    case BusyScreen::Title:
        return "title";
    case BusyScreen::Phase1:
        return "phase1";
    case BusyScreen::Phase2:
        return "phase2";
    case BusyScreen::Phase4:
        return "phase4";
    }
    return "?";
}

int framesToMeasure(BusyScreen screen) {
    // At 60 frames a second this is 4 s for phase 4 and 2 s for the others. Phase 4 is handed over
    // about 2.5 s after it opens, so its window runs to about 6.5 s and takes in the face due at 3
    // s.
    return screen == BusyScreen::Phase4 ? 240 : 120;
}

void unlockEveryPhase() {
    eng::Settings::instance().setInt(kCompletlevelKey, 3);
    eng::Settings::instance().flush();
}

// The middle is taken in the node's own space and then converted, so the position and scale of the
// node and its parents are accounted for.
Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

// Can be called from the level screen, from the title, or earlier, when reachTitle first skips the
// splash. The title is looked up again afterwards because it may only just have appeared.
bool reachLevelScreen(GameHarness& game, std::string& failure) {
    if (!game.screen<levelScreen>()) {
        if (!game.screen<mainScreen_nail>() && !reachTitle(game, failure)) return false;
        auto* title = game.screen<mainScreen_nail>();
        if (!title || !title->playButton) {
            failure = "the title screen has no play button";
            return false;
        }
        // The title tests its buttons 44 pixels below the finger.
        game.tap(centreOf(title->playButton) + Vec2(0, 44));
    }
    if (!waitFor<levelScreen>(game, 2)) {
        failure = "the level screen did not come";
        return false;
    }
    game.advance(1.5); // the level buttons fly in
    return true;
}

// Phases count from 1 and the buttons from 0, so phase 1 reads index 0; `phase` must be at least
// 1. Without a level screen the result is a default Vec2, not an error.
Vec2 levelButtonPoint(int phase) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    auto* level = scene ? scene->findInTree<levelScreen>() : nullptr;
    return level ? centreOf(level->levelButtons[size_t(phase - 1)]) : Vec2();
}

bool reachBusiest(GameHarness& game, BusyScreen screen, std::string& failure) {
    switch (screen) {
    case BusyScreen::Title:
        return reachTitle(game, failure);
    case BusyScreen::Phase1:
        return reachPhase1(game, failure);
    case BusyScreen::Phase2:
        return reachPhase2(game, failure);
    case BusyScreen::Phase4:
        return reachPhase4(game, failure);
    }
    // Reached only with a value outside the enum, and `failure` is then left as it was.
    return false;
}

// False as well when no scene is running or the number is outside 1 to 4.
bool isPhaseRunning(int phase) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return false;
    switch (phase) {
    case 1:
        return scene->findInTree<Phase1Class>() != nullptr;
    case 2:
        return scene->findInTree<Phase2Class>() != nullptr;
    case 3:
        return scene->findInTree<Phase3Class>() != nullptr;
    case 4:
        return scene->findInTree<Phase4Class>() != nullptr;
    default:
        return false;
    }
}

bool returnToLevelScreen(GameHarness& game, std::string& failure) {
    game.pressBack();
    return reachLevelScreen(game, failure);
}

} // namespace bench_support
