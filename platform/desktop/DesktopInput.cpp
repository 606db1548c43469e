/*
 * Translates SDL events into touch phases and back key presses. handle first maps each point from
 * window pixels to surface pixels, then feeds either the mouse's small state machine or the finger
 * table, which keep separate touch ids and share one sink. The window size and box must be kept
 * current through setWindowSize, or points land in the wrong place. cancelAll ends whatever both
 * sources have down.
 */
#include "DesktopInput.h"

#include <SDL.h>

#include <cmath>

namespace desktop {

DesktopInput::DesktopInput(int surfaceWidth, int surfaceHeight, TouchSink touches, BackKeySink backKey)
    : width_(surfaceWidth), height_(surfaceHeight), windowWidth_(surfaceWidth),
      windowHeight_(surfaceHeight), box_{0, 0, surfaceWidth, surfaceHeight},
      touches_(hostcore::touchesToDirector(std::move(touches))),
      backKey_(hostcore::backKeyToDirector(std::move(backKey))) {}

void DesktopInput::send(eng::TouchPhase phase, const std::vector<eng::HostTouch>& touches) {
    // The finger table may have nothing to report for a change, and the sink is not called with an
    // empty list.
    if (!touches.empty()) touches_(phase, touches);
}

void DesktopInput::setWindowSize(int width, int height) {
    setWindowSize(width, height, letterbox(width_, height_, width, height));
}

void DesktopInput::setWindowSize(int width, int height, PixelBox shown) {
    windowWidth_ = width;
    windowHeight_ = height;
    box_ = shown;
}

std::pair<float, float> DesktopInput::toSurface(float windowX, float windowY) const {
    return windowToSurface(box_, width_, height_, windowX, windowY);
}

bool DesktopInput::modifierHeld(int mask) const {
    // Key events pushed into the queue by a program do not alter SDL's own modifier state, so the
    // keys seen by handle count as well.
    return ((heldModifiers_ | int(SDL_GetModState())) & mask) != 0;
}

std::vector<eng::HostTouch> DesktopInput::mouseFingers(float x, float y) const {
    std::vector<eng::HostTouch> fingers{{kMouseFinger, x, y}};
    if (mouse_ == MouseMode::MirrorAboutCentre || mouse_ == MouseMode::MirrorAboutPress)
        fingers.push_back({kMirroredFinger, 2 * pivotX_ - x, 2 * pivotY_ - y});
    return fingers;
}

void DesktopInput::mouseDown(float x, float y) {
    // A second press without a release is ignored, so the mode and pivot of a running gesture stay
    // fixed.
    if (mouse_ != MouseMode::Up) return;
    lastX_ = x, lastY_ = y;
    // Ctrl is tested first and wins when both keys are held. The mode is chosen before
    // mouseFingers runs, since it decides how many fingers go down.
    if (modifierHeld(KMOD_CTRL)) {
        mouse_ = MouseMode::MirrorAboutCentre;
        pivotX_ = float(width_) * 0.5f, pivotY_ = float(height_) * 0.5f;
    } else if (modifierHeld(KMOD_SHIFT)) {
        // Both fingers would start on the same spot: wait until the mouse has moved away.
        mouse_ = MouseMode::WaitingToPinch;
        pivotX_ = x, pivotY_ = y;
        return;
    } else {
        mouse_ = MouseMode::OneFinger;
    }
    touches_(eng::TouchPhase::Began, mouseFingers(x, y));
}

void DesktopInput::mouseMove(float x, float y) {
    if (mouse_ == MouseMode::Up) return;
    // Kept for cancelAll, which is given no position of its own.
    lastX_ = x, lastY_ = y;
    if (mouse_ == MouseMode::WaitingToPinch) {
        // After a press at (100, 100), a move to (105, 105) is about 7.1 away and still waits. At
        // (106, 106) it is about 8.5, and the fingers go down at (106, 106) and (94, 94).
        if (std::hypot(x - pivotX_, y - pivotY_) < kPinchStartDistance) return;
        mouse_ = MouseMode::MirrorAboutPress;
        touches_(eng::TouchPhase::Began, mouseFingers(x, y));
        return;
    }
    touches_(eng::TouchPhase::Moved, mouseFingers(x, y));
}

void DesktopInput::mouseUp(float x, float y) {
    // A waiting pinch has sent no Began, so it must send no Ended. The mode is cleared afterwards
    // because mouseFingers needs it to lift the same fingers that went down.
    if (mouse_ != MouseMode::Up && mouse_ != MouseMode::WaitingToPinch)
        touches_(eng::TouchPhase::Ended, mouseFingers(x, y));
    mouse_ = MouseMode::Up;
}

void DesktopInput::cancelAll() {
    if (mouse_ != MouseMode::Up && mouse_ != MouseMode::WaitingToPinch)
        touches_(eng::TouchPhase::Cancelled, mouseFingers(lastX_, lastY_));
    mouse_ = MouseMode::Up;
    send(eng::TouchPhase::Cancelled, fingers_.liftAll());
    // Once focus is lost, the key releases may never arrive here, so held keys are forgotten
    // rather than left stuck.
    heldModifiers_ = 0;
    backKeyHeld_ = false;
}

bool DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send made-up mouse events; their fingers are handled below.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            auto [x, y] = toSurface(float(event.button.x), float(event.button.y));
            mouseDown(x, y);
        } else {
            auto [x, y] = toSurface(float(event.button.x), float(event.button.y));
            mouseUp(x, y);
        }
        return true;
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID || mouse_ == MouseMode::Up) return false;
        auto [x, y] = toSurface(float(event.motion.x), float(event.motion.y));
        mouseMove(x, y);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL can also make finger events out of the mouse; taking them too would count one click
        // twice.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
        const long long finger = static_cast<long long>(event.tfinger.fingerId);
        // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is pixel
        // 400, which is then mapped through the box.
        const auto [x, y] =
            toSurface(event.tfinger.x * float(windowWidth_), event.tfinger.y * float(windowHeight_));
        const std::vector<hostcore::HostFinger> changed{{finger, x, y}};
        if (event.type == SDL_FINGERDOWN)
            send(eng::TouchPhase::Began, fingers_.press(changed));
        else if (event.type == SDL_FINGERMOTION)
            send(eng::TouchPhase::Moved, fingers_.move(changed));
        else
            send(eng::TouchPhase::Ended, fingers_.lift(changed));
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Scancode key = event.key.keysym.scancode;
        int modifier = 0;
        if (key == SDL_SCANCODE_LCTRL || key == SDL_SCANCODE_RCTRL) modifier = KMOD_CTRL;
        if (key == SDL_SCANCODE_LSHIFT || key == SDL_SCANCODE_RSHIFT) modifier = KMOD_SHIFT;
        if (modifier) {
            if (event.type == SDL_KEYDOWN)
                heldModifiers_ |= modifier;
            else
                heldModifiers_ &= ~modifier;
            return true;
        }
        const bool isBack =
            key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_BACKSPACE || key == SDL_SCANCODE_AC_BACK;
        if (!isBack) return false;
        backKeyHeld_ = event.type == SDL_KEYDOWN;
        // Holding the key makes SDL repeat the key-down event; the sink hears the first one, while
        // isBackKeyHeld stays true until the release.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) backKey_();
        return true;
    }
    default:
        return false;
    }
}

} // namespace desktop
