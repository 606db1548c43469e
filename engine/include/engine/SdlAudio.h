// The sound device: an AudioBackend on SDL's own audio. A callback on SDL's sound thread mixes
// 16-bit stereo at 44.1 kHz: the music, streamed from its Ogg Vorbis file (or a WAV) and looped,
// and the effects, decoded when first played and kept while the decoded ones fit a budget (beyond
// it, those played longest ago and not playing now are freed, and decoded again if played again).
// Each effect plays on a channel of its own, with enough channels that a flurry of short effects
// never cuts off a voice line. What a sound file holds (Ogg Vorbis or WAV) is read from its bytes,
// not from its name; anything else is logged once and stays silent. Without a sound device (or on
// SDL's dummy audio driver, headless) it runs silently; on the dummy driver it mixes in short
// buffers, so that closing the device (which waits for its thread's sleep) costs the exit almost
// nothing.
#pragma once

#include "engine/Audio.h"

#include <memory>
#include <string>

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
    // Frames mixed at a time on a device someone listens to: about 23 ms at 44.1 kHz, short enough
    // for a tap's click to answer at once, long enough that a slow frame never starves the device.
    static constexpr int kListeningBufferFrames = 1024;
    // Frames mixed at a time where nothing can be heard (SDL's dummy driver): about 1.5 ms. Its
    // thread sleeps one buffer's length in whole milliseconds (here 1 ms) between mixes and twice
    // that once told to close, and closing waits for it: with the listening buffer that was
    // 46 - 69 ms of every headless exit. Fewer frames would round to no sleep at all and make the
    // thread spin.
    static constexpr int kSilentBufferFrames = 64;
    static constexpr int kFramesPerSecond = 44100;

    // Opens the default sound device with `channels` channels (more are added when a burst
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

    // The listener's own volume (a desktop's volume keys), over the music's and the effects'.
    void setMasterVolume(float volume);

    bool isDeviceOpen() const;
    // The frames the device mixes at a time (0 with no device).
    int bufferFrames() const;
    bool isMusicPlaying() const;
    bool isEffectPlaying(EffectId id) const;
    int effectsPlaying() const;
    int channelCount() const;
    // Decoded effects kept for the next time they play, and their bytes.
    size_t cachedEffectCount() const;
    size_t cachedEffectBytes() const;
    // About 12 seconds of 44.1 kHz stereo: every short click and the last few voice lines.
    static constexpr size_t kDecodedEffectBudget = size_t(2) << 20;
    void setDecodedEffectBudget(size_t bytes);

private:
    struct Device;
    explicit SdlAudioBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

} // namespace eng
