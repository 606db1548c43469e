#include "DesktopControls.h"

#include "engine/Log.h"
#include "engine/SdlAudio.h"

#include <algorithm>
#include <cstring>

namespace desktop {

namespace {
constexpr const char* kTag = "desktop";
}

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
    std::string shown = copy;
    if (home && *home && shown.rfind(std::string(home) + "/", 0) == 0)
        shown = "~" + shown.substr(std::strlen(home));
    notices_.showPictureSaved(shown);
}

} // namespace desktop
