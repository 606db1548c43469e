/*
 * Plays music and sound effects through SDL_mixer, with one Device holding the shared state. An
 * effect goes from its path to a decoded chunk, cached or newly loaded, then to a free channel,
 * and the channel's owner is noted so that the effect can later be stopped or queried by id.
 * Decoded effects are kept within a byte budget by dropping those played longest ago. When the
 * sound device cannot be opened, the object still exists and its playback calls do nothing.
 */
#include "engine/SdlAudio.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {
constexpr int kMostChannels = 128;
constexpr int kChannelsAddedWhenFull = 16;

// SDL's dummy driver takes the sound and plays it nowhere (headless runs, tests).
bool nothingHeard() {
    // SDL returns null when no audio driver is running, so create() asks only after the audio
    // subsystem has started.
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::string_view(driver) == "dummy";
}
} // namespace

struct SdlAudioBackend::Device {
    bool open = false;
    int bufferFrames = 0;
    Mix_Music* music = nullptr;
    std::string musicPath;
    struct Decoded {
        Mix_Chunk* chunk;
        uint64_t lastPlayed; // in plays counted by `plays`
    };
    std::unordered_map<std::string, Decoded> effects; // by path, kept while within the budget
    uint64_t plays = 0;
    size_t decodedBytes = 0;
    size_t budgetBytes = SdlAudioBackend::kDecodedEffectBudget;
    // Indexed by channel, with 0 for none. An entry stays when its sound ends by itself, so an id
    // found here does not prove that it is still playing.
    std::vector<EffectId> channelOwner; // which effect each channel plays
    std::set<std::string> reported;     // files already logged as unplayable

    ~Device() {
        // With no open device there is nothing to undo: create() has already let go of whatever it
        // started.
        if (!open) return;
        // Playback stops before the sound data is freed, and the data is freed before the mixer
        // closes.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music) Mix_FreeMusic(music);
        for (auto& [path, decoded] : effects)
            Mix_FreeChunk(decoded.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The set does more than quiet the log: effect() refuses to load a file that is named in it.
    void reportOnce(const std::string& file, const char* what) {
        if (reported.insert(file).second)
            logf(LogLevel::Warning, "audio", "cannot play \"%s\": %s (%s)", file.c_str(), what,
                 Mix_GetError());
    }

    // Returns a chunk the cache owns, or null; callers must not free it. Both a hit and a fresh
    // load take a new play number, which makes the chunk the last candidate for eviction.
    Mix_Chunk* effect(const std::string& file, const std::string& path) {
        if (auto it = effects.find(path); it != effects.end()) {
            it->second.lastPlayed = ++plays;
            return it->second.chunk;
        }
        if (reported.count(file)) return nullptr;
        // Mix_LoadWAV_RW looks at the bytes to tell Ogg from WAV from MP3, whatever the name says.
        SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
        // The 1 makes the mixer close `source` itself, also when loading fails.
        Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
        if (!chunk) {
            reportOnce(file, "not a sound this device can decode");
            return nullptr;
        }
        effects.emplace(path, Decoded{chunk, ++plays});
        decodedBytes += chunk->alen;
        // The new chunk is not on a channel yet, so it is passed as the one to keep; otherwise it
        // could be freed before it is played.
        keepWithinBudget(chunk);
        return chunk;
    }

    bool isPlaying(const Mix_Chunk* chunk) const {
        // Passing -1 only asks for the number of channels. Mix_GetChunk can still return the last
        // chunk of a finished channel, so Mix_Playing has to be asked first.
        for (int channel = 0, channels = Mix_AllocateChannels(-1); channel < channels; ++channel)
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
        return false;
    }

    // Frees the effects played longest ago until the decoded ones fit the budget; one that is
    // playing (or paused), and `wanted`, are kept whatever they cost.
    void keepWithinBudget(const Mix_Chunk* wanted) {
        // With a budget of 10 MB and effects of 4, 5 and 3 MB played in that order, the total of
        // 12 exceeds it; the 4 MB one goes and the loop ends at 8.
        while (decodedBytes > budgetBytes) {
            auto oldest = effects.end();
            for (auto it = effects.begin(); it != effects.end(); ++it)
                if (it->second.chunk != wanted &&
                    (oldest == effects.end() || it->second.lastPlayed < oldest->second.lastPlayed) &&
                    !isPlaying(it->second.chunk))
                    oldest = it;
            // All that remains is playing or wanted, so the total stays over budget until a later
            // load or budget change tries again.
            if (oldest == effects.end()) return;
            decodedBytes -= oldest->second.chunk->alen;
            Mix_FreeChunk(oldest->second.chunk);
            effects.erase(oldest);
        }
    }

    // Channel -1 asks for the first free one. The loop count is the number of repeats: 0 plays
    // once, -1 without end. The result is negative if no channel could be had even at the limit.
    int playOnFreeChannel(Mix_Chunk* chunk, bool loop) {
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        int channels = Mix_AllocateChannels(-1);
        if (channel < 0 && channels < kMostChannels) {
            // Every channel is busy: add some rather than drop the new sound or cut an old one.
            Mix_AllocateChannels(std::min(kMostChannels, channels + kChannelsAddedWhenFull));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        return channel;
    }
};

// Never returns null: a failure is logged and leaves `open` false, which the other methods check.
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create(int channels) {
    auto device = std::make_unique<Device>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf(LogLevel::Warning, "audio", "no sound device (%s); the game runs silently", SDL_GetError());
    } else if (const int frames = nothingHeard() ? kSilentBufferFrames : kListeningBufferFrames;
               Mix_OpenAudio(kFramesPerSecond, AUDIO_S16SYS, 2, frames) != 0) {
        logf(LogLevel::Warning, "audio", "cannot open the sound device (%s); the game runs silently",
             Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // what cannot be loaded is reported per file later
        device->open = true;
        device->bufferFrames = frames;
        Mix_AllocateChannels(std::clamp(channels, 1, kMostChannels));
        const char* driver = SDL_GetCurrentAudioDriver();
        logf(LogLevel::Info, "audio", "sound device open (%s driver, %d channels)", driver ? driver : "?",
             Mix_AllocateChannels(-1));
    }
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(device)));
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}
// Defined here, where Device is a complete type, as its unique_ptr needs in order to delete it.
SdlAudioBackend::~SdlAudioBackend() = default;

bool SdlAudioBackend::isDeviceOpen() const {
    return device_->open;
}

int SdlAudioBackend::bufferFrames() const {
    return device_->bufferFrames;
}

// ---- Music

void SdlAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    if (!device_->open) return;
    // Stops the old piece even if the new one turns out to be missing or unreadable.
    Mix_HaltMusic();
    if (path.empty()) return; // the engine has logged the missing file
    // The same path again reuses the loaded music and starts it from the beginning.
    if (path != device_->musicPath || !device_->music) {
        if (device_->music) Mix_FreeMusic(device_->music);
        device_->music = nullptr;
        // Forgotten before loading, so that a failed load does not leave a path without its music.
        device_->musicPath.clear();
        SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
        // MUS_NONE: the decoder is chosen from the bytes.
        device_->music = source ? Mix_LoadMUSType_RW(source, MUS_NONE, 1) : nullptr;
        if (!device_->music) {
            device_->reportOnce(file, "not music this device can decode");
            return;
        }
        device_->musicPath = path;
    }
    // For music the number counts plays, so once is 1 here, where a channel takes 0.
    if (Mix_PlayMusic(device_->music, loop ? -1 : 1) != 0)
        device_->reportOnce(file, "the music does not start");
}

void SdlAudioBackend::stopMusic() {
    if (device_->open) Mix_HaltMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    // The mixer's scale ends at 128: 0.5 becomes 64, and anything above 1 is held at 128.
    if (device_->open) Mix_VolumeMusic(int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioBackend::isMusicPlaying() const {
    // The mixer counts paused music as playing, hence the second test.
    return device_->open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// ---- Effects

void SdlAudioBackend::playEffect(EffectId id, const std::string& file, const std::string& path, bool loop) {
    if (!device_->open || path.empty()) return;
    Mix_Chunk* chunk = device_->effect(file, path);
    if (!chunk) return;
    int channel = device_->playOnFreeChannel(chunk, loop);
    if (channel < 0) {
        logf(LogLevel::Debug, "audio", "all %d channels busy; \"%s\" skipped", Mix_AllocateChannels(-1),
             file.c_str());
        return;
    }
    // Grows to reach this channel, with the new entries set to 0. Writing the id below also
    // replaces the one of a sound that ended here earlier.
    if (size_t(channel) >= device_->channelOwner.size()) device_->channelOwner.resize(size_t(channel) + 1, 0);
    device_->channelOwner[size_t(channel)] = id;
}

void SdlAudioBackend::stopEffect(EffectId id) {
    // 0 marks a channel without an owner, so it must not be searched for.
    if (!device_->open || id == 0) return;
    for (size_t channel = 0; channel < device_->channelOwner.size(); ++channel)
        if (device_->channelOwner[channel] == id) {
            device_->channelOwner[channel] = 0;
            Mix_HaltChannel(int(channel));
        }
}

void SdlAudioBackend::stopAllEffects() {
    if (!device_->open) return;
    Mix_HaltChannel(-1);
    std::fill(device_->channelOwner.begin(), device_->channelOwner.end(), 0);
}

// The owner list gives the channel and the mixer says whether it still sounds. A paused effect
// counts as playing, unlike paused music.
bool SdlAudioBackend::isEffectPlaying(EffectId id) const {
    if (!device_->open || id == 0) return false;
    for (size_t channel = 0; channel < device_->channelOwner.size(); ++channel)
        if (device_->channelOwner[channel] == id) return Mix_Playing(int(channel)) != 0;
    return false;
}

int SdlAudioBackend::effectsPlaying() const {
    return device_->open ? Mix_Playing(-1) : 0;
}

int SdlAudioBackend::channelCount() const {
    return device_->open ? Mix_AllocateChannels(-1) : 0;
}

size_t SdlAudioBackend::cachedEffectCount() const {
    return device_->effects.size();
}

size_t SdlAudioBackend::cachedEffectBytes() const {
    return device_->decodedBytes;
}

// Takes effect at once, sparing only effects on a channel. Without a device nothing is cached, so
// the loop ends immediately.
void SdlAudioBackend::setDecodedEffectBudget(size_t bytes) {
    device_->budgetBytes = bytes;
    device_->keepWithinBudget(nullptr);
}

void SdlAudioBackend::pauseAll() {
    if (!device_->open) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioBackend::resumeAll() {
    if (!device_->open) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

} // namespace eng
