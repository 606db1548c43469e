// The doors hosts use to run the game: the same for the desktop window, the JNI library and tests.
#pragma once

namespace game {

// The renderer's native init with the surface size in pixels. The first call in a process starts
// the game; later calls (surface re-created) only restore graphics state.
void nativeInit(int width, int height);
void enterBackground();
void enterForeground();

// Host callbacks (queued onto the game thread when called from another thread).
void onScaleMyView(const char* text);
void onAdColonyAdAvailable();
void onAdColonyVideoShown();
void onSaveShareCallback();

// Ends the running game and forgets all state (tests and shutdown).
void shutdown();

} // namespace game
