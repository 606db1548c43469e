// Autoplay: plays the whole game the way a child would — splash, title, level screen, then each
// phase finished through real taps and drags aimed at what is on screen, each unlocking the next,
// and back to the title. It never writes the game's state; it only looks at the screen (and reads
// the stored progress to confirm each unlock). The host supplies the frames, so the same play runs
// headless or in a window.
#pragma once

#include <functional>
#include <string>

namespace autoplay {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Runs one frame of the game (input delivered, time advanced by 1/60 s, drawn if there is a
    // window). Returns false when the player closed the window.
    virtual bool frame() = 0;
};

struct Options {
    // Where to save a picture at every milestone; empty for none.
    std::string screenshotDir;
    // Receives one line per milestone and per failure.
    std::function<void(const std::string&)> say;
    // Where to write the play as a script another host can replay frame for frame (every touch as
    // the host sends it, every milestone with its picture); empty for none. Format in Autoplay.cpp.
    std::string playScriptFile;
};

struct Result {
    bool ok = false;
    int milestones = 0;
    std::string failure; // what did not happen, when !ok
};

// Plays from the current (freshly launched) state to the title screen after phase 4.
Result playWholeGame(FrameDriver& driver, const Options& options);

} // namespace autoplay
