// What the four salon phases build and do alike: the intro music and instruction voice, the tool
// buttons sliding in from the left, the level button in the top corner and the way back to the
// level screen.
#pragma once

#include "engine/Engine.h"

#include <functional>

// The particle layer lies above everything else in a phase, so a burst is never hidden.
inline constexpr int kPhaseParticlesZOrder = 1316134912;

// With sound on: starts the salon music and, 0.7 s later, the phase's instruction voice
// (scheduled on `phase` under `key`, the voice operation's own name).
void startPhaseMusic(eng::Node* phase, const char* key, std::function<void()> instructionVoice);

// Slides a parked tool menu to its place in the tool column after `delay` seconds.
void slideToolIn(eng::Node* toolMenu, float delay, float duration, eng::Vec2 authoredTarget);

struct LevelButton {
    eng::MenuItemImage* item = nullptr;
    eng::Menu* menu = nullptr;
};
// The level button in the top corner of phases 2 to 4, tagged `tag`, added to `phase` at `zOrder`.
LevelButton addLevelButton(eng::Node* phase, int tag, int zOrder, std::function<void()> onTap);

// The level button's action: silences the phase, plays the button sound, stops the phase taking
// input and moves to the level screen.
void leaveForLevelScreen(eng::Layer* phase);
// The back key's action: straight to the level screen.
void backToLevelScreen();
