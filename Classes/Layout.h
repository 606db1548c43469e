// The layout rule every screen uses. Screens are authored on a portrait canvas of 768 x 1024 and
// stretched to the window: an authored point (x, y) lands at (x * W / 768, y * H / 1024);
// full-screen pictures are scaled by sx = W / 768 and sy = H / 1024 so they fill the window
// whatever its shape; buttons and icons, which must not be distorted, by S = (sx + sy) / 2.
//
//     const Layout layout;
//     button->setPosition(layout.point(690, 950));
//     button->setScale(layout.S);
//     background->setScale(layout.sx, layout.sy);
#pragma once

#include "engine/Director.h"
#include "engine/Types.h"

struct Layout {
    static constexpr float kCanvasWidth = 768;
    static constexpr float kCanvasHeight = 1024;

    float W, H;   // window pixels
    float sx, sy; // per-axis stretch
    float S;      // layout scale for pictures that must keep their shape

    // For the window the director has now.
    Layout() : Layout(eng::Director::instance().getWinSize()) {}
    constexpr explicit Layout(eng::Size window)
        : W(window.width), H(window.height), sx(window.width / kCanvasWidth),
          sy(window.height / kCanvasHeight), S((sx + sy) * 0.5f) {}

    // An authored point of the canvas in window pixels.
    constexpr eng::Vec2 point(float x, float y) const {
        return {x * W / kCanvasWidth, y * H / kCanvasHeight};
    }
    constexpr eng::Vec2 point(eng::Vec2 authored) const { return point(authored.x, authored.y); }
};
