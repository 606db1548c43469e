// Turns SDL's mouse, touch-screen and key events into the game's input: the mouse is one finger;
// touch-screen fingers are real multi-touch; holding Ctrl (second finger mirrored about the window
// centre) or Shift (mirrored about the press point) while pressing makes a two-finger pinch and
// turn with the mouse; Escape, Backspace and the platform's back button are the back key.
// Touches come out in host coordinates of the game's surface: pixels, origin top-left, y down.
// When the window is resized the surface is shown letterboxed, and every point is mapped through
// the same box, so a click lands on what is drawn under it.
#pragma once

#include "FingerTable.h"
#include "WindowLayout.h"

#include "engine/Director.h"

#include <vector>

union SDL_Event;

namespace desktop {

class DesktopInput {
public:
    using TouchSink = hostcore::TouchSink;
    using BackKeySink = hostcore::BackKeySink;

    // Touch ids: the mouse finger is 0 and its mirrored partner 1; touch-screen fingers from 2 up.
    static constexpr int kMouseFinger = 0;
    static constexpr int kMirroredFinger = 1;
    static constexpr int kFirstScreenFinger = 2;
    // How far the mouse must move from the press point before a Shift pinch puts its fingers down.
    static constexpr float kPinchStartDistance = 8.0f;

    // By default input goes to the director's queues. The window starts at the surface's size.
    DesktopInput(int surfaceWidth, int surfaceHeight, TouchSink touches = {}, BackKeySink backKey = {});

    // The window is now `width` × `height` pixels and shows the surface in `letterbox`.
    void setWindowSize(int width, int height);
    // The same, with the surface shown in `shown` (window pixels) instead.
    void setWindowSize(int width, int height, PixelBox shown);

    // True when the event was input and has been handled.
    bool handle(const SDL_Event& event);
    // Lifts every finger as cancelled (the window lost focus mid-gesture).
    void cancelAll();
    bool hasTouchesDown() const { return mouse_ != MouseMode::Up || !fingers_.empty(); }
    // The back key is down now (held since it was pressed).
    bool isBackKeyHeld() const { return backKeyHeld_; }

private:
    enum class MouseMode { Up, OneFinger, MirrorAboutCentre, WaitingToPinch, MirrorAboutPress };
    void mouseDown(float x, float y);
    void mouseMove(float x, float y);
    void mouseUp(float x, float y);
    std::vector<eng::HostTouch> mouseFingers(float x, float y) const;
    bool modifierHeld(int mask) const;

    std::pair<float, float> toSurface(float windowX, float windowY) const;
    void send(eng::TouchPhase phase, const std::vector<eng::HostTouch>& touches);

    int width_, height_; // the surface
    int windowWidth_, windowHeight_;
    PixelBox box_; // where the surface is shown in the window
    TouchSink touches_;
    BackKeySink backKey_;
    MouseMode mouse_ = MouseMode::Up;
    float pivotX_ = 0, pivotY_ = 0;
    float lastX_ = 0, lastY_ = 0;
    int heldModifiers_ = 0; // from the key events seen
    bool backKeyHeld_ = false;
    hostcore::FingerTable fingers_{kFirstScreenFinger}; // the touch screen's
};

} // namespace desktop
