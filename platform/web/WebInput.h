// Turns the browser's touch, mouse and key events (through Emscripten's html5 callbacks on the
// game's canvas) into the game's input: every finger on a touch screen is a touch of its own, the
// mouse is one finger, and Escape, Backspace or the browser's back gesture is the back key.
// Touches come out in host coordinates: the pixels the game is laid out for (not CSS pixels),
// origin top-left, y down, through the box the screen is shown in while it waits to be laid out
// for a new canvas size.
#pragma once

#include "FingerTable.h"

#include "engine/Director.h"

#include <vector>

namespace web {

class WebInput {
public:
    using TouchSink = hostcore::TouchSink;
    using BackKeySink = hostcore::BackKeySink;

    // Touch ids: the mouse finger is 0; touch-screen fingers from 2 up, as on the desktop.
    static constexpr int kMouseFinger = 0;
    static constexpr int kFirstScreenFinger = 2;

    // `canvasSelector` names the canvas whose events are taken. By default input goes to the
    // director's queues.
    explicit WebInput(const char* canvasSelector, TouchSink touches = {}, BackKeySink backKey = {});
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Lifts every finger as cancelled (the page was hidden mid-gesture).
    void cancelAll();

    // Called from the html5 callbacks (and the browser's back gesture).
    enum class FingerEvent { Down, Move, Up, Cancel };
    // The fingers one browser event changed, at canvas CSS pixels; they reach the game as one set.
    struct CssFinger {
        long browserId;
        double cssX, cssY;
    };
    void fingers(FingerEvent event, const std::vector<CssFinger>& changed);
    void mouse(FingerEvent event, double cssX, double cssY);
    void backKey() { backKey_(); }

private:
    // CSS pixels of the canvas to the pixels the running screen is laid out for.
    std::pair<float, float> toCanvasPixels(double cssX, double cssY) const;
    void send(eng::TouchPhase phase, const std::vector<eng::HostTouch>& touches);

    const char* canvas_;
    TouchSink touches_;
    BackKeySink backKey_;
    bool mouseDown_ = false;
    std::pair<float, float> lastMouse_{};
    hostcore::FingerTable fingers_{kFirstScreenFinger}; // the touch screen's
};

} // namespace web
