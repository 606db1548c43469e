// Puts the real game on a chosen screen at its busiest, the way a child gets there: through taps
// and drags on what is drawn (as the scenario tests and the autoplay do), with the test harness's
// fixed random seed and fixed 1/60 s frames, so every run measures the same frames.
#pragma once

#include "GameHarness.h"

#include "engine/Engine.h"

#include <string>

namespace bench_support {

using testing_support::GameHarness;

enum class BusyScreen {
    Title,  // the title with the kitten playing, after the fly-in
    Phase1, // the foam of both layers full, the soap's burst alive and the shower running on the paw
    Phase2, // a chooser grown and open over the paw
    Phase4, // the dress-up room from just before the kitten's first random face until after it
};
const char* screenName(BusyScreen screen);

// Frames worth measuring once the screen is reached (the phase 4 window covers a whole face).
int framesToMeasure(BusyScreen screen);

// The stored progress of a returning player who has finished phases 1 to 3, so every level button
// works. Call before the harness launches the game.
void unlockEveryPhase();

// Launches the game and plays to `screen`. False, with `failure` saying what did not happen, when
// the game did not get there.
bool reachBusiest(GameHarness& game, BusyScreen screen, std::string& failure);

// Launches (if needed) and plays from the splash to the level screen with its buttons in place.
bool reachLevelScreen(GameHarness& game, std::string& failure);
// On the level screen with its buttons in place: where phase `phase`'s button takes a touch.
eng::Vec2 levelButtonPoint(int phase);

// The centre of a node in window coordinates.
eng::Vec2 centreOf(const eng::Node* node);

} // namespace bench_support

namespace bench_support {

// True when the running scene is phase `phase` (1 to 4).
bool isPhaseRunning(int phase);
// From a phase: the back key, then wait until the level screen's buttons are in place.
bool returnToLevelScreen(GameHarness& game, std::string& failure);

} // namespace bench_support
