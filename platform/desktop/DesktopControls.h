// What a parent controls on the desktop around the game, with a window only: quitting from the
// title (the back key held for a while, with a confirmation that fills up), the volume keys, and
// the short notes the host shows (where a shared picture was copied, or that it could not be).
#pragma once

#include "DesktopNotices.h"

#include <string>

namespace eng {
class SdlAudioBackend;
}

namespace desktop {

class DesktopControls {
public:
    // How long the back key is held on the title before the window closes: longer than a child's
    // press, short enough for a parent.
    static constexpr double kQuitHoldSeconds = 1.5;
    static constexpr int kVolumeStepPercent = 10;

    // The notices go over a game surface of `surfaceWide` × `surfaceHigh`; the volume is set on
    // `audio` (owned by the engine's audio engine), starting at `volumePercent`.
    DesktopControls(int surfaceWide, int surfaceHigh, eng::SdlAudioBackend* audio, int volumePercent);

    // After a quick press of the back key on the title, the hint stays this long, so a parent
    // learns how to quit while a child's tap quits nothing.
    static constexpr double kQuitHintSeconds = 2.0;

    // The title's back key asks the host to close: it closes only once the key has been held for
    // a while. A press let go sooner leaves the hint (empty again) up for kQuitHintSeconds.
    void askToQuit();
    // Advances the quit confirmation and the notices by a frame of `seconds`; `backKeyHeld` is
    // whether the back key is down now.
    void step(double seconds, bool backKeyHeld);
    // True once the back key has been held long enough.
    bool quitConfirmed() const { return quitConfirmed_; }

    void changeVolume(int stepPercent);
    // Sets the sound device to the volume kept here.
    void applyVolume();
    int volumePercent() const { return volumePercent_; }

    // Tells where a shared picture was copied, or that it could not be copied into `folder`, with
    // the home folder shown as "~".
    void tellWhereCopied(const std::string& copy, const char* home);
    void tellCopyFailed(const std::string& folder, const char* home);

    // The game's language number, as the game tells the host: the notices follow it.
    void setLanguage(int languageId) { notices_.setLanguage(languageId); }
    const DesktopNotices& notices() const { return notices_; }

private:
    DesktopNotices notices_;
    eng::SdlAudioBackend* audio_;
    int volumePercent_;
    bool quitAsked_ = false;
    bool quitConfirmed_ = false;
    double quitHeldSeconds_ = 0;
    double hintLeftSeconds_ = 0;
};

} // namespace desktop
