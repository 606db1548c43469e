// Audio: one background music track (by file, looping, with a volume) and sound effects (by file,
// each with an id). The work is done by a backend: the sound device, or a recorder for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

using EffectId = unsigned int;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `path` is the resolved file path, empty if the file does not exist.
    virtual void playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(EffectId id, const std::string& file, const std::string& path, bool loop) = 0;
    virtual void stopEffect(EffectId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

class AudioEngine {
public:
    static AudioEngine& instance();
    static void reset();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    const std::string& currentMusic() const { return music_; }

    // Returns the new effect's id (never 0).
    EffectId playEffect(const std::string& file, bool loop = false);
    void stopEffect(EffectId id);
    void stopAllEffects();

private:
    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    float musicVolume_ = 1.0f;
    EffectId nextEffectId_ = 1;
};

// Records every request, for tests: what a player would have heard, in order.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class Kind {
        MusicStarted,
        MusicStopped,
        MusicVolume,
        EffectStarted,
        EffectStopped,
        AllEffectsStopped
    };
    struct Event {
        Kind kind;
        std::string file;
        EffectId id = 0;
        float volume = 0;
        bool loop = false;
        bool fileExists = false;
        unsigned long long frame = 0;
    };

    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(EffectId id, const std::string& file, const std::string& path, bool loop) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Effects started and not stopped since (ignores their natural length).
    std::vector<std::string> effectsNotStopped() const;
    // How many times an effect with this file name was started.
    int effectCount(const std::string& file) const;
    std::vector<std::string> effectFiles() const;

private:
    std::vector<Event> events_;
};

} // namespace eng
