/*
 * Browser events arrive in the free callbacks, which reduce them to a FingerEvent and CSS
 * positions and pass them to the WebInput held in userData. There the positions are converted to
 * the pixels of the laid-out screen, and touches go through the finger table while the mouse is
 * tracked by a flag and its last position. Both paths end in the same touch sink, and back keys go
 * to a sink of their own. The object has to stay alive at one address while its callbacks are
 * registered.
 */
#include "WebInput.h"

#include "SurfaceLayout.h"

#include <emscripten/html5.h>

#include <cstring>

namespace web {

namespace {

WebInput::FingerEvent fingerEventOf(int eventType) {
    switch (eventType) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        return WebInput::FingerEvent::Down;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        return WebInput::FingerEvent::Move;
    case EMSCRIPTEN_EVENT_TOUCHCANCEL:
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        return WebInput::FingerEvent::Cancel;
    // Of the event types registered below, only touchend and mouseup are left for this case.
    default:
        return WebInput::FingerEvent::Up;
    }
}

// Every finger a browser event changed goes to the game in one set, as the desktop delivers them:
// two fingers that move together in one event are one step of a pinch, not two.
EM_BOOL onTouch(int eventType, const EmscriptenTouchEvent* event, void* userData) {
    std::vector<WebInput::CssFinger> changed;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The list also holds fingers that merely rest on the screen: with two down and one
        // moving, only the moving one is passed on.
        if (point.isChanged)
            changed.push_back({point.identifier, double(point.targetX), double(point.targetY)});
    }
    static_cast<WebInput*>(userData)->fingers(fingerEventOf(eventType), changed);
    return EM_TRUE; // no made-up mouse events after the touch, no scrolling or zooming
}

EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* event, void* userData) {
    // Only the main button counts as a finger. A move is let through whatever its button field
    // says, since no button changes in a move.
    if (event->button != 0 && eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    static_cast<WebInput*>(userData)->mouse(fingerEventOf(eventType), double(event->targetX),
                                            double(event->targetY));
    return EM_TRUE;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* userData) {
    const bool isBack = std::strcmp(event->key, "Escape") == 0 || std::strcmp(event->key, "Backspace") == 0 ||
                        std::strcmp(event->key, "BrowserBack") == 0 || std::strcmp(event->key, "GoBack") == 0;
    // Keys that are not a back key stay with the browser, so its own shortcuts keep working.
    if (!isBack) return EM_FALSE;
    // A held key counts as one press, but its repeats are still consumed so that the browser does
    // not act on them.
    if (!event->repeat) static_cast<WebInput*>(userData)->backKey();
    return EM_TRUE;
}

} // namespace

// Only the selector's pointer is kept and it is used again for every position, so the string must
// outlive this object.
WebInput::WebInput(const char* canvasSelector, TouchSink touches, BackKeySink backKey)
    : canvas_(canvasSelector), touches_(hostcore::touchesToDirector(std::move(touches))),
      backKey_(hostcore::backKeyToDirector(std::move(backKey))) {
    emscripten_set_touchstart_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas_, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas_, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas_, this, EM_TRUE, onMouse);
    emscripten_set_mouseleave_callback(canvas_, this, EM_TRUE, onMouse);
    // Keys are taken from the window because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKeyDown);
}

WebInput::~WebInput() {
    // The callbacks hold a raw pointer to this object, so they must be gone before it is. The call
    // removes every html5 listener of the program, not just the ones set here.
    emscripten_html5_remove_all_event_listeners();
}

std::pair<float, float> WebInput::toCanvasPixels(double cssX, double cssY) const {
    int canvasWide = 0, canvasHigh = 0;
    emscripten_get_canvas_element_size(canvas_, &canvasWide, &canvasHigh);
    double cssWide = 0, cssHigh = 0;
    emscripten_get_element_css_size(canvas_, &cssWide, &cssHigh);
    // Without a size on either side there is no scale, and a zero CSS size would divide by zero,
    // so the position is returned unscaled.
    if (cssWide <= 0 || cssHigh <= 0 || canvasWide <= 0 || canvasHigh <= 0) return {float(cssX), float(cssY)};
    // A canvas of 1600 x 1200 pixels shown at 800 x 600 CSS pixels turns (100, 50) into (200,
    // 100).
    const float x = float(cssX * canvasWide / cssWide), y = float(cssY * canvasHigh / cssHigh);
    // A screen laid out for the canvas's last size is shown in the largest box of its shape until
    // the game takes the new size up: touches go back through the same box, the host's main.cpp's.
    const eng::Size laidOut = eng::Director::instance().getWinSize();
    const int laidOutWide = int(laidOut.width), laidOutHigh = int(laidOut.height);
    if (laidOutWide <= 0 || laidOutHigh <= 0 || (laidOutWide == canvasWide && laidOutHigh == canvasHigh))
        return {x, y};
    const hostcore::PixelBox box = hostcore::letterbox(laidOutWide, laidOutHigh, canvasWide, canvasHigh);
    return hostcore::windowToSurface(box, laidOutWide, laidOutHigh, x, y);
}

void WebInput::send(eng::TouchPhase phase, const std::vector<eng::HostTouch>& touches) {
    // The sink is never called with an empty set, for example when cancelAll finds no finger to
    // lift.
    if (!touches.empty()) touches_(phase, touches);
}

void WebInput::fingers(FingerEvent event, const std::vector<CssFinger>& cssFingers) {
    std::vector<hostcore::HostFinger> changed;
    for (const CssFinger& finger : cssFingers) {
        const auto [x, y] = toCanvasPixels(finger.cssX, finger.cssY);
        changed.push_back({finger.browserId, x, y});
    }
    switch (event) {
    case FingerEvent::Down:
        send(eng::TouchPhase::Began, fingers_.press(changed));
        break;
    case FingerEvent::Move:
        send(eng::TouchPhase::Moved, fingers_.move(changed));
        break;
    case FingerEvent::Up:
        send(eng::TouchPhase::Ended, fingers_.lift(changed));
        break;
    case FingerEvent::Cancel:
        // A cancelled finger leaves the table just as a lifted one does; only the phase the game
        // sees differs.
        send(eng::TouchPhase::Cancelled, fingers_.lift(changed));
        break;
    }
}

void WebInput::mouse(FingerEvent event, double cssX, double cssY) {
    const auto [x, y] = toCanvasPixels(cssX, cssY);
    switch (event) {
    case FingerEvent::Down:
        // A second press while the mouse finger is down is dropped, so each Began is followed by
        // one end before the next.
        if (mouseDown_) return;
        mouseDown_ = true;
        lastMouse_ = {x, y};
        touches_(eng::TouchPhase::Began, {{kMouseFinger, x, y}});
        break;
    case FingerEvent::Move:
        // Moves without a held button are mere hovering, which a touch screen does not have.
        if (!mouseDown_) return;
        lastMouse_ = {x, y};
        touches_(eng::TouchPhase::Moved, {{kMouseFinger, x, y}});
        break;
    case FingerEvent::Up:
        if (!mouseDown_) return;
        mouseDown_ = false;
        touches_(eng::TouchPhase::Ended, {{kMouseFinger, x, y}});
        break;
    case FingerEvent::Cancel:
        // The mouse left the canvas with the button held: the finger lifts where it was last.
        if (!mouseDown_) return;
        // With the flag cleared, a release that arrives later is ignored instead of ending the
        // touch twice.
        mouseDown_ = false;
        touches_(eng::TouchPhase::Ended, {{kMouseFinger, lastMouse_.first, lastMouse_.second}});
        break;
    }
}

void WebInput::cancelAll() {
    // No event supplies a position here, so the mouse finger is cancelled where it was last seen;
    // the screen's fingers follow as a set of their own.
    if (mouseDown_)
        touches_(eng::TouchPhase::Cancelled, {{kMouseFinger, lastMouse_.first, lastMouse_.second}});
    mouseDown_ = false;
    send(eng::TouchPhase::Cancelled, fingers_.liftAll());
}

} // namespace web
