/*
 * Turns a frame-by-frame reading of the back key into a confirmed quit, and keeps the volume that
 * it sets on the audio backend. askToQuit opens the question, then step has to run each frame to
 * fill the bar, end the hint and let the notices expire.
 */
#include "DesktopControls.h"

#include "engine/Log.h"
#include "engine/SdlAudio.h"

#include <algorithm>
#include <cstring>

namespace desktop {

namespace {
constexpr const char* kTag = "desktop";

// `path` with the home folder shown as "~", as a parent knows it.
std::string shownPath(const std::string& path, const char* home) {
    // The added slash makes the match end at a folder name: home "/home/me" does not match
    // "/home/menu/a.png". The slash itself stays in the result, as in "~/a.png".
    if (home && *home && path.rfind(std::string(home) + "/", 0) == 0)
        return "~" + path.substr(std::strlen(home));
    return path;
}
} // namespace

DesktopControls::DesktopControls(int surfaceWide, int surfaceHigh, eng::SdlAudioBackend* audio,
                                 int volumePercent)
    : notices_(surfaceWide, surfaceHigh), audio_(audio), volumePercent_(volumePercent) {}

void DesktopControls::askToQuit() {
    quitHeldSeconds_ = 0;
    hintLeftSeconds_ = 0;
    quitAsked_ = true;
    notices_.showQuitProgress(0);
}

void DesktopControls::step(double seconds, bool backKeyHeld) {
    // The time is taken off inside the condition, so the hint is hidden once, in the frame that
    // reaches zero.
    if (!quitAsked_ && hintLeftSeconds_ > 0 && (hintLeftSeconds_ -= seconds) <= 0)
        notices_.showQuitProgress(-1);
    if (quitAsked_) {
        if (!backKeyHeld) {
            quitAsked_ = false;
            hintLeftSeconds_ = kQuitHintSeconds;
            notices_.showQuitProgress(0);
        } else {
            quitHeldSeconds_ += seconds;
            notices_.showQuitProgress(quitHeldSeconds_ / kQuitHoldSeconds);
            if (quitHeldSeconds_ >= kQuitHoldSeconds) quitConfirmed_ = true;
        }
    }
    notices_.update(seconds);
}

void DesktopControls::changeVolume(int stepPercent) {
    volumePercent_ = std::clamp(volumePercent_ + stepPercent, 0, 100);
    applyVolume();
    notices_.showVolume(volumePercent_);
    eng::logf(eng::LogLevel::Info, kTag, "volume %d %%", volumePercent_);
}

void DesktopControls::applyVolume() {
    if (audio_) audio_->setMasterVolume(float(volumePercent_) / 100.0f);
}

void DesktopControls::tellWhereCopied(const std::string& copy, const char* home) {
    notices_.showPictureSaved(shownPath(copy, home));
}

void DesktopControls::tellCopyFailed(const std::string& folder, const char* home) {
    std::string shown = shownPath(folder, home);
    // A home folder given as "/home/me/" has become "~/" and is shown as "~"; the size check keeps
    // a lone "/" whole.
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    notices_.showPictureNotSaved(shown);
}

} // namespace desktop
