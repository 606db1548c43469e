// Turns the browser's touch, mouse and key events (through Emscripten's html5 callbacks on the
// game's canvas) into the game's input: every finger on a touch screen is a touch of its own, the
// mouse is one finger, and Escape, Backspace or the browser's back gesture is the back key.
// Touches come out in host coordinates: canvas pixels (not CSS pixels), origin top-left, y down.
#pragma once

#include "engine/Director.h"

#include <functional>
#include <map>
#include <vector>

namespace web {

class WebInput {
public:
    using TouchSink = std::function<void(eng::TouchPhase, const std::vector<eng::HostTouch>&)>;
    using BackKeySink = std::function<void()>;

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
    // One changed finger at canvas CSS pixels `cssX`, `cssY`.
    void finger(FingerEvent event, long browserId, double cssX, double cssY);
    void mouse(FingerEvent event, double cssX, double cssY);
    void backKey() { backKey_(); }

private:
    // CSS pixels of the canvas to its drawing-buffer pixels (high-density screens have more).
    std::pair<float, float> toCanvasPixels(double cssX, double cssY) const;

    const char* canvas_;
    TouchSink touches_;
    BackKeySink backKey_;
    bool mouseDown_ = false;
    std::pair<float, float> lastMouse_{};
    std::map<long, int> fingers_;                      // browser touch id -> our touch id
    std::map<int, std::pair<float, float>> positions_; // our touch id -> last canvas pixels
};

} // namespace web
