#include "engine/SdlAudio.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS // libvorbisfile's ready-made file callbacks: unused here
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {
constexpr int kMostChannels = 128;
constexpr int kChannelsAddedWhenFull = 16;
constexpr int kDeviceChannels = 2;
constexpr int kFrameBytes = kDeviceChannels * int(sizeof(int16_t));

// SDL's dummy driver takes the sound and plays it nowhere (headless runs, tests).
bool nothingHeard() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::string_view(driver) == "dummy";
}

bool startsWith(const std::vector<unsigned char>& bytes, size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// A sound in the device's own form: interleaved 16-bit stereo at kFramesPerSecond.
struct Clip {
    std::vector<int16_t> samples;
    size_t frames() const { return samples.size() / kDeviceChannels; }
    size_t bytes() const { return samples.size() * sizeof(int16_t); }
};

// Converts sound in any of SDL's sample formats, channel counts and rates to the device's form.
std::optional<Clip> toDeviceForm(const void* data, size_t bytes, SDL_AudioFormat format, int channels,
                                 int rate, std::string& why) {
    SDL_AudioStream* stream = SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_S16SYS, kDeviceChannels,
                                                 SdlAudioBackend::kFramesPerSecond);
    if (!stream) {
        why = SDL_GetError();
        return std::nullopt;
    }
    Clip clip;
    const bool put = SDL_AudioStreamPut(stream, data, int(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (put) {
        clip.samples.resize(size_t(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        const int got = SDL_AudioStreamGet(stream, clip.samples.data(), int(clip.bytes()));
        clip.samples.resize(size_t(std::max(got, 0)) / sizeof(int16_t));
    } else {
        why = SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    if (!put) return std::nullopt;
    return clip;
}

// Lets libvorbisfile read an Ogg Vorbis file from bytes in memory.
struct MemoryReader {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;

    static size_t read(void* into, size_t size, size_t count, void* self) {
        auto& reader = *static_cast<MemoryReader*>(self);
        const size_t wanted = size * count, left = reader.bytes->size() - reader.at;
        const size_t taken = std::min(wanted, left);
        std::memcpy(into, reader.bytes->data() + reader.at, taken);
        reader.at += taken;
        return size ? taken / size : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto& reader = *static_cast<MemoryReader*>(self);
        const ogg_int64_t size = ogg_int64_t(reader.bytes->size());
        const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(reader.at) : size;
        if (base + offset < 0 || base + offset > size) return -1;
        reader.at = size_t(base + offset);
        return 0;
    }
    static long tell(void* self) { return long(static_cast<MemoryReader*>(self)->at); }
};
constexpr ov_callbacks kMemoryCallbacks{MemoryReader::read, MemoryReader::seek, nullptr, MemoryReader::tell};

constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;

// An open Ogg Vorbis stream over bytes it owns, at its own rate and channel count.
struct VorbisStream {
    std::vector<unsigned char> bytes;
    MemoryReader reader{&bytes};
    OggVorbis_File file{};
    bool open = false;

    explicit VorbisStream(std::vector<unsigned char> from) : bytes(std::move(from)) {}
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;
    ~VorbisStream() {
        if (open) ov_clear(&file);
    }

    bool openOrExplain(std::string& why) {
        const int failed = ov_open_callbacks(&reader, &file, nullptr, 0, kMemoryCallbacks);
        open = failed == 0;
        if (failed)
            why = "not a readable Ogg Vorbis stream";
        else if (ov_info(&file, -1)->channels < 1 || ov_info(&file, -1)->channels > 8)
            why = "unusual channel count";
        return open && why.empty();
    }
    int channels() { return ov_info(&file, -1)->channels; }
    int rate() { return int(ov_info(&file, -1)->rate); }
    // Decodes up to `size` bytes of 16-bit samples; 0 at the end, negative on damage.
    long read(char* into, int size) {
        int section = 0;
        long got;
        while ((got = ov_read(&file, into, size, kBigEndian, 2, 1, &section)) == OV_HOLE) {
        }
        return got;
    }
};

std::optional<Clip> decodeVorbis(std::vector<unsigned char> bytes, std::string& why) {
    VorbisStream vorbis(std::move(bytes));
    if (!vorbis.openOrExplain(why)) return std::nullopt;
    std::vector<char> pcm;
    char block[8192];
    long got;
    while ((got = vorbis.read(block, sizeof block)) > 0)
        pcm.insert(pcm.end(), block, block + got);
    if (got < 0) {
        why = "damaged Ogg Vorbis stream";
        return std::nullopt;
    }
    return toDeviceForm(pcm.data(), pcm.size(), AUDIO_S16SYS, vorbis.channels(), vorbis.rate(), why);
}

std::optional<Clip> decodeWav(const std::vector<unsigned char>& bytes, std::string& why) {
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &samples, &length)) {
        why = SDL_GetError();
        return std::nullopt;
    }
    std::optional<Clip> clip = toDeviceForm(samples, length, spec.format, spec.channels, spec.freq, why);
    SDL_FreeWAV(samples);
    return clip;
}

// What a sound file holds is read from its bytes, not from its name.
bool isVorbis(const std::vector<unsigned char>& bytes) {
    return startsWith(bytes, 0, "OggS");
}
bool isWav(const std::vector<unsigned char>& bytes) {
    return startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE");
}

std::optional<Clip> decode(const std::string& path, std::string& why) {
    std::optional<std::vector<unsigned char>> bytes = FileUtils::instance().readResource(path);
    if (!bytes) {
        why = "the file cannot be read";
        return std::nullopt;
    }
    if (isVorbis(*bytes)) return decodeVorbis(std::move(*bytes), why);
    if (isWav(*bytes)) return decodeWav(*bytes, why);
    why = "neither Ogg Vorbis nor WAV";
    return std::nullopt;
}

// An effect playing on one of the device's channels.
struct Voice {
    const Clip* clip = nullptr; // null: the channel is free
    size_t frame = 0;
    bool loop = false;
    bool paused = false;
    EffectId owner = 0;
};

// Adds `frames` of `clip` from `voice`'s place to `out` at `volume`, moving on (and round, for a
// loop). Returns false once a clip that does not loop has ended.
bool mixClip(Uint8* out, size_t frames, const Clip& clip, size_t& at, bool loop, int volume) {
    while (frames > 0) {
        if (at >= clip.frames()) {
            if (!loop || clip.frames() == 0) return false;
            at = 0;
        }
        const size_t now = std::min(frames, clip.frames() - at);
        SDL_MixAudioFormat(out, reinterpret_cast<const Uint8*>(clip.samples.data() + at * kDeviceChannels),
                           AUDIO_S16SYS, Uint32(now * kFrameBytes), volume);
        out += now * kFrameBytes;
        at += now;
        frames -= now;
    }
    return loop || at < clip.frames();
}

// The background music: Ogg Vorbis decoded a block at a time as the device asks for it (a track
// is minutes long; its decoded form would be tens of megabytes), or a WAV decoded whole.
struct Music {
    std::unique_ptr<VorbisStream> vorbis;
    SDL_AudioStream* resampled = nullptr; // the Vorbis stream's samples in the device's form
    std::optional<Clip> whole;
    size_t frame = 0;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    bool restart = false; // from the top at the next mix
    bool decodedToTheEnd = false;

    Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    ~Music() {
        if (resampled) SDL_FreeAudioStream(resampled);
    }

    // Runs on the device's thread.
    void mix(Uint8* out, Uint8* scratch, int bytes, int volume) {
        if (!playing || paused) return;
        if (whole) {
            if (restart) frame = 0;
            restart = false;
            playing = mixClip(out, size_t(bytes / kFrameBytes), *whole, frame, loop, volume);
            return;
        }
        if (restart) {
            ov_raw_seek(&vorbis->file, 0);
            SDL_AudioStreamClear(resampled);
            restart = decodedToTheEnd = false;
        }
        bool emptyLap = false; // a loop round that decoded nothing: stop rather than spin
        while (!decodedToTheEnd && SDL_AudioStreamAvailable(resampled) < bytes) {
            char block[4096];
            const long got = vorbis->read(block, sizeof block);
            if (got > 0) {
                SDL_AudioStreamPut(resampled, block, int(got));
                emptyLap = false;
            } else if (got == 0 && loop && !emptyLap && ov_raw_seek(&vorbis->file, 0) == 0) {
                emptyLap = true;
            } else {
                SDL_AudioStreamFlush(resampled);
                decodedToTheEnd = true;
            }
        }
        const int got = SDL_AudioStreamGet(resampled, scratch, bytes);
        if (got > 0) SDL_MixAudioFormat(out, scratch, AUDIO_S16SYS, Uint32(got), volume);
        if (decodedToTheEnd && SDL_AudioStreamAvailable(resampled) == 0) playing = false;
    }
};

// Holds the device's lock for a scope: the device's thread mixes under the same lock.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

int toMixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
}
} // namespace

// What the device's thread reads (voices, music, volumes, scratch) is changed only under the
// device's lock; the decoded clips a voice points at are freed only when no voice plays them.
struct SdlAudioBackend::Device {
    SDL_AudioDeviceID id = 0;
    int bufferFrames = 0;
    std::vector<Voice> voices; // one per channel; never grows past the room reserved at opening
    std::unique_ptr<Music> music;
    std::string musicPath;
    std::vector<Uint8> scratch;
    int musicVolume = SDL_MIX_MAXVOLUME;
    int masterVolume = SDL_MIX_MAXVOLUME;

    struct Decoded {
        std::unique_ptr<Clip> clip;
        uint64_t lastPlayed; // in plays counted by `plays`
    };
    std::unordered_map<std::string, Decoded> effects; // by path, kept while within the budget
    uint64_t plays = 0;
    size_t decodedBytes = 0;
    size_t budgetBytes = SdlAudioBackend::kDecodedEffectBudget;
    std::set<std::string> reported; // files already logged as unplayable

    ~Device() {
        if (!id) return;
        SDL_CloseAudioDevice(id); // its thread has stopped when this returns
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void mixCallback(void* self, Uint8* out, int bytes) {
        static_cast<Device*>(self)->mix(out, bytes);
    }

    // Runs on the device's thread, under the device's lock.
    void mix(Uint8* out, int bytes) {
        std::memset(out, 0, size_t(bytes)); // silence in signed 16-bit
        const int effectVolume = masterVolume;
        const int musicAtMaster = musicVolume * masterVolume / SDL_MIX_MAXVOLUME;
        for (int done = 0; done < bytes;) {
            const int now = std::min(bytes - done, int(scratch.size()));
            if (music) music->mix(out + done, scratch.data(), now, musicAtMaster);
            done += now;
        }
        for (Voice& voice : voices) {
            if (!voice.clip || voice.paused) continue;
            if (!mixClip(out, size_t(bytes / kFrameBytes), *voice.clip, voice.frame, voice.loop,
                         effectVolume))
                voice.clip = nullptr;
        }
    }

    void reportOnce(const std::string& file, const char* what, const std::string& why) {
        if (reported.insert(file).second)
            logf(LogLevel::Warning, "audio", "cannot play \"%s\": %s (%s)", file.c_str(), what, why.c_str());
    }

    bool isPlaying(const Clip* clip) const {
        DeviceLock lock(id);
        return std::any_of(voices.begin(), voices.end(), [clip](const Voice& v) { return v.clip == clip; });
    }

    const Clip* effect(const std::string& file, const std::string& path) {
        if (auto it = effects.find(path); it != effects.end()) {
            it->second.lastPlayed = ++plays;
            return it->second.clip.get();
        }
        if (reported.count(file)) return nullptr;
        std::string why;
        std::optional<Clip> clip = decode(path, why);
        if (!clip) {
            reportOnce(file, "not a sound this device can decode", why);
            return nullptr;
        }
        auto decoded = std::make_unique<Clip>(std::move(*clip));
        const Clip* kept = decoded.get();
        decodedBytes += kept->bytes();
        effects.emplace(path, Decoded{std::move(decoded), ++plays});
        keepWithinBudget(kept);
        return kept;
    }

    // Frees the effects played longest ago until the decoded ones fit the budget; one that is
    // playing (or paused), and `wanted`, are kept whatever they cost.
    void keepWithinBudget(const Clip* wanted) {
        while (decodedBytes > budgetBytes) {
            auto oldest = effects.end();
            for (auto it = effects.begin(); it != effects.end(); ++it)
                if (it->second.clip.get() != wanted &&
                    (oldest == effects.end() || it->second.lastPlayed < oldest->second.lastPlayed) &&
                    !isPlaying(it->second.clip.get()))
                    oldest = it;
            if (oldest == effects.end()) return;
            decodedBytes -= oldest->second.clip->bytes();
            effects.erase(oldest); // no voice plays it, and only this thread starts voices
        }
    }

    // The channel the effect now plays on, or -1 when every one of the most there may be is busy.
    int playOnFreeChannel(const Clip* clip, bool loop, EffectId owner) {
        DeviceLock lock(id);
        auto free = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.clip; });
        if (free == voices.end() && int(voices.size()) < kMostChannels) {
            // Every channel is busy: add some rather than drop the new sound or cut an old one.
            voices.resize(std::min(size_t(kMostChannels), voices.size() + kChannelsAddedWhenFull));
            free = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.clip; });
        }
        if (free == voices.end()) return -1;
        *free = Voice{clip, 0, loop, false, owner};
        return int(free - voices.begin());
    }

    void stopMusic() {
        if (!music) return;
        DeviceLock lock(id);
        music->playing = false;
    }

    // Opens the music at `path` for streaming; null (with the reason) when it is no music.
    static std::unique_ptr<Music> openMusic(const std::string& path, std::string& why) {
        std::optional<std::vector<unsigned char>> bytes = FileUtils::instance().readResource(path);
        if (!bytes) {
            why = "the file cannot be read";
            return nullptr;
        }
        auto music = std::make_unique<Music>();
        if (isVorbis(*bytes)) {
            music->vorbis = std::make_unique<VorbisStream>(std::move(*bytes));
            if (!music->vorbis->openOrExplain(why)) return nullptr;
            music->resampled =
                SDL_NewAudioStream(AUDIO_S16SYS, Uint8(music->vorbis->channels()), music->vorbis->rate(),
                                   AUDIO_S16SYS, kDeviceChannels, kFramesPerSecond);
            if (!music->resampled) why = SDL_GetError();
            return music->resampled ? std::move(music) : nullptr;
        }
        if (isWav(*bytes)) {
            music->whole = decodeWav(*bytes, why);
            return music->whole ? std::move(music) : nullptr;
        }
        why = "neither Ogg Vorbis nor WAV";
        return nullptr;
    }
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create(int channels) {
    auto device = std::make_unique<Device>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf(LogLevel::Warning, "audio", "no sound device (%s); the game runs silently", SDL_GetError());
        return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(device)));
    }
    // Room for every channel there may ever be, so that adding channels never allocates while the
    // device's thread waits on the lock.
    device->voices.reserve(kMostChannels);
    device->voices.resize(size_t(std::clamp(channels, 1, kMostChannels)));
    SDL_AudioSpec wanted{};
    wanted.freq = kFramesPerSecond;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = Uint16(nothingHeard() ? kSilentBufferFrames : kListeningBufferFrames);
    wanted.callback = Device::mixCallback;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, and the mixing stays in
    // the one form every decoded sound is kept in.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!device->id) {
        logf(LogLevel::Warning, "audio", "cannot open the sound device (%s); the game runs silently",
             SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(device)));
    }
    device->bufferFrames = obtained.samples;
    device->scratch.resize(size_t(obtained.samples) * kFrameBytes);
    SDL_PauseAudioDevice(device->id, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    logf(LogLevel::Info, "audio", "sound device open (%s driver, %d channels)", driver ? driver : "?",
         int(device->voices.size()));
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(device)));
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}
SdlAudioBackend::~SdlAudioBackend() = default;

bool SdlAudioBackend::isDeviceOpen() const {
    return device_->id != 0;
}

int SdlAudioBackend::bufferFrames() const {
    return device_->bufferFrames;
}

void SdlAudioBackend::setMasterVolume(float volume) {
    if (!device_->id) return;
    DeviceLock lock(device_->id);
    device_->masterVolume = toMixVolume(volume);
}

// ---- Music

void SdlAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    if (!device_->id) return;
    device_->stopMusic();
    if (path.empty()) return; // the engine has logged the missing file
    if (path != device_->musicPath || !device_->music) {
        std::string why;
        std::unique_ptr<Music> opened = Device::openMusic(path, why);
        {
            DeviceLock lock(device_->id);
            std::swap(device_->music, opened);
        }
        opened.reset(); // the track before, freed outside the lock
        device_->musicPath = device_->music ? path : std::string();
        if (!device_->music) {
            device_->reportOnce(file, "not music this device can decode", why);
            return;
        }
    }
    DeviceLock lock(device_->id);
    Music& music = *device_->music;
    music.loop = loop;
    music.restart = true;
    music.paused = false;
    music.playing = true;
}

void SdlAudioBackend::stopMusic() {
    if (device_->id) device_->stopMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (!device_->id) return;
    DeviceLock lock(device_->id);
    device_->musicVolume = toMixVolume(volume);
}

bool SdlAudioBackend::isMusicPlaying() const {
    if (!device_->id || !device_->music) return false;
    DeviceLock lock(device_->id);
    return device_->music->playing && !device_->music->paused;
}

// ---- Effects

void SdlAudioBackend::playEffect(EffectId id, const std::string& file, const std::string& path, bool loop) {
    if (!device_->id || path.empty()) return;
    const Clip* clip = device_->effect(file, path);
    if (!clip) return;
    if (device_->playOnFreeChannel(clip, loop, id) < 0)
        logf(LogLevel::Debug, "audio", "all %d channels busy; \"%s\" skipped", kMostChannels, file.c_str());
}

void SdlAudioBackend::stopEffect(EffectId id) {
    if (!device_->id || id == 0) return;
    DeviceLock lock(device_->id);
    for (Voice& voice : device_->voices)
        if (voice.owner == id) voice = Voice{};
}

void SdlAudioBackend::stopAllEffects() {
    if (!device_->id) return;
    DeviceLock lock(device_->id);
    std::fill(device_->voices.begin(), device_->voices.end(), Voice{});
}

bool SdlAudioBackend::isEffectPlaying(EffectId id) const {
    if (!device_->id || id == 0) return false;
    DeviceLock lock(device_->id);
    return std::any_of(device_->voices.begin(), device_->voices.end(),
                       [id](const Voice& v) { return v.clip && v.owner == id; });
}

int SdlAudioBackend::effectsPlaying() const {
    if (!device_->id) return 0;
    DeviceLock lock(device_->id);
    return int(
        std::count_if(device_->voices.begin(), device_->voices.end(), [](const Voice& v) { return v.clip; }));
}

int SdlAudioBackend::channelCount() const {
    if (!device_->id) return 0;
    DeviceLock lock(device_->id);
    return int(device_->voices.size());
}

size_t SdlAudioBackend::cachedEffectCount() const {
    return device_->effects.size();
}

size_t SdlAudioBackend::cachedEffectBytes() const {
    return device_->decodedBytes;
}

void SdlAudioBackend::setDecodedEffectBudget(size_t bytes) {
    device_->budgetBytes = bytes;
    device_->keepWithinBudget(nullptr);
}

// Pausing holds what plays now; what is started later plays at once, as a tap's sound should.
void SdlAudioBackend::pauseAll() {
    if (!device_->id) return;
    DeviceLock lock(device_->id);
    for (Voice& voice : device_->voices)
        voice.paused = voice.clip != nullptr;
    if (device_->music) device_->music->paused = true;
}

void SdlAudioBackend::resumeAll() {
    if (!device_->id) return;
    DeviceLock lock(device_->id);
    for (Voice& voice : device_->voices)
        voice.paused = false;
    if (device_->music) device_->music->paused = false;
}

} // namespace eng
