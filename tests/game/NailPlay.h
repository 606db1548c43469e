// Helpers for playing the styling phases through real input: pressing tools, picking chooser
// items, dragging the paint stick and the nail cutter over the nails. Every point is computed from
// the built nodes (their picture sizes decide hit areas), so the helpers follow the asset pack.
#pragma once

#include "CommonPopup.h"
#include "Common_Bg_View.h"
#include "EngineHarness.h"
#include "GameState.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nail_play {

using eng::Vec2;

inline eng::Size window() {
    return eng::Director::instance().getWinSize();
}
inline float sx() {
    return window().width / 768.0f;
}
inline float sy() {
    return window().height / 1024.0f;
}
inline Vec2 authored(Vec2 p) {
    return {p.x * sx(), p.y * sy()};
}

// Praise voices the nail-art and decoration steps choose from, counted together.
inline int praiseCount(testing_support::EngineHarness& h) {
    return h.audio().effectCount("awesome .mp3") + h.audio().effectCount("good 1 .mp3") +
           h.audio().effectCount("good choice .mp3");
}

// The node's box in window coordinates.
inline eng::Rect worldBox(const eng::Node* node) {
    return node->getParent()->nodeToWorldTransform().applyToRect(node->getBoundingBox());
}
inline Vec2 centreOf(const eng::Node* node) {
    eng::Rect box = worldBox(node);
    return {box.midX(), box.midY()};
}

// The first layer of the running scene of the given class.
template <class T> T* runningLayer() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

inline std::string textureName(const eng::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : std::string();
}

// Where the finger must be for the stick's probe (110, 135 canvas units below and left of the
// finger) to sit on nail n's target.
inline Vec2 stickPointFor(int nail) {
    static const Vec2 targets[5] = {{}, {333, 358}, {429, 265}, {543, 272}, {632, 346}};
    return authored(targets[nail]) + Vec2(5, 5) + Vec2(110 * sx(), 135 * sy());
}

// Where the finger must be for the cutter's probe (40 units left of and 190 above the finger) to
// sit on nail n's cut target.
inline Vec2 cutPointFor(int nail) {
    static const Vec2 targets[5] = {{}, {333, 321}, {431, 224}, {545, 232}, {628, 307}};
    return authored(targets[nail]) + Vec2(5, 5) + Vec2(40 * sx(), -190 * sy());
}

// A point in the upper middle of the paw, away from nails, tattoo and buttons.
inline Vec2 clearOfTheNails() {
    return authored({330, 760});
}

// The largest scale the node reaches over the next `seconds`.
inline float peakScale(testing_support::EngineHarness& h, eng::Node* node, double seconds) {
    float peak = node->getScaleX();
    for (int f = 0; f < int(seconds * 60); ++f) {
        h.frame();
        peak = std::max(peak, node->getScaleX());
    }
    return peak;
}

// Moves a held finger through `points`, `steps` moves per segment, starting from `from`.
inline void moveThrough(testing_support::EngineHarness& h, Vec2 from, const std::vector<Vec2>& points,
                        int steps = 4, int finger = 0) {
    for (Vec2 to : points) {
        for (int s = 1; s <= steps; ++s)
            h.touchMove(finger, from + (to - from) * (float(s) / float(steps)));
        from = to;
    }
}

// Picks up the paint stick where it rests, paints the given nails in order in one stroke, and
// lifts the finger away from the nails.
inline void paintStroke(testing_support::EngineHarness& h, Common_Bg_View* paw,
                        const std::vector<int>& nailOrder) {
    Vec2 start = centreOf(paw->paintStick);
    h.touchDown(0, start);
    std::vector<Vec2> path;
    for (int nail : nailOrder)
        path.push_back(stickPointFor(nail));
    path.push_back(clearOfTheNails());
    moveThrough(h, start, path);
    h.touchUp(0, path.back());
}

// Taps item n of the open chooser once it has grown.
inline void tapItem(testing_support::EngineHarness& h, CommonPopup* popup, ChooserCategory category,
                    int item) {
    h.tap(centreOf(popup->itemButtons[static_cast<int>(category)].at(item)));
}

// Presses a phase's chooser tool and waits until the prepared chooser has grown; returns it.
inline CommonPopup* openTool(testing_support::EngineHarness& h, CommonPopup* chooser, const eng::Node* tool) {
    h.tap(centreOf(tool));
    h.advance(1.3);
    return chooser;
}

// Opens the chooser with `tool`, taps item n and waits until it is applied (for the painting
// categories, until the paint stick has slid in).
inline void choose(testing_support::EngineHarness& h, CommonPopup* chooser, const eng::Node* tool,
                   ChooserCategory category, int item) {
    tapItem(h, openTool(h, chooser, tool), category, item);
    h.advance(2.0);
}

} // namespace nail_play
