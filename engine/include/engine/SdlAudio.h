// The sound device: an AudioBackend on SDL2_mixer. Music streams from its file and loops; effects
// are decoded once, cached, and each plays on a mixer channel of its own, with enough channels
// that a flurry of short effects never cuts off a voice line. What a sound file holds (Ogg Vorbis,
// WAV, MP3) is read from its bytes, not from its name. Without a sound device (or on SDL's dummy
// audio driver, headless) it runs silently.
#pragma once

#include "engine/Audio.h"

#include <memory>
#include <string>

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default sound device with `channels` mixer channels (more are added when a burst
    // of effects needs them). With no device it logs one line and stays silent.
    static std::unique_ptr<SdlAudioBackend> create(int channels = 32);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(EffectId id, const std::string& file, const std::string& path, bool loop) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;

    bool isDeviceOpen() const;
    bool isMusicPlaying() const;
    bool isEffectPlaying(EffectId id) const;
    int effectsPlaying() const;
    int channelCount() const;
    // Decoded effects kept for the next time they play.
    size_t cachedEffectCount() const;

private:
    struct Device;
    explicit SdlAudioBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

} // namespace eng
