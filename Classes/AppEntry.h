// The doors hosts use to run the game: the same for the desktop window, the JNI library and tests.
// Every door is meant for the host's rendering thread (the game thread, fixed by the latest
// nativeInit); called from another thread, the work is queued and runs at the start of the next
// frame. Frames themselves are driven by the host with eng::Director::instance().mainLoop(dt).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

// The renderer's native init with the surface size in pixels. The first call in a process starts
// the game; later calls (surface re-created) only restore graphics state: the running screen and
// the game state stay as they are and no splash is shown.
void nativeInit(int width, int height);
void enterBackground();
void enterForeground();

// The host's surface has taken another size and the host wants the game laid out for it (the
// browser, on a resize or a turn of the tablet): the running screen is built again for it where
// it is at rest, otherwise the next screen is. A host that does not call this (the mobile library)
// keeps the game at the size of its first surface, as the game has always been.
void surfaceResized(int width, int height);
// Told the window size whenever the game takes up a new one, before anything is drawn at it: the
// host sets its renderer's output and viewport for it here.
void setWindowSizeListener(std::function<void(int width, int height)> listener);

// Host callbacks.
void onScaleMyView(const char* text);
void onAdColonyAdAvailable();
void onAdColonyVideoShown();
void onSaveShareCallback();

// The device language as a two-letter lower-case code (empty if the device has none); it is read
// at launch and whenever the title screen is built.
void setDeviceLanguageCode(const std::string& code);
// The device codes the game has a language for ("en" among them); any other plays in English.
std::vector<std::string> knownDeviceLanguageCodes();

// Seeds the game's random choices (praise voices, the kitten's faces) so that a run repeats frame
// for frame: for a host's screenshot tests and replays. Call before the first native init.
void setRandomSeed(unsigned seed);

// Called after a re-created surface has been restored (the "event_come_to_foreground" moment):
// a drawing backend re-creates what it keeps on the graphics context here.
void setComeToForegroundListener(std::function<void()> listener);

// The canvas every screen is authored on, in pixels: the pictures are made for it, and a host
// that fills pixels on the CPU can draw each frame at this size and stretch it once.
struct CanvasSize {
    int width;
    int height;
};
CanvasSize authoredCanvasSize();

// True once the first native init has launched the game.
bool isLaunched();

// True on the host's rendering thread (the thread of the latest native init), and on any thread
// before the first.
bool isGameThread();

// Ends the running game and forgets the game's state (tests and shutdown). The installed host
// bridge and the engine's files, audio and settings stay as the host set them.
void shutdown();

} // namespace game
