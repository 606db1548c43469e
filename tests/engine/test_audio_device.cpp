// The sound device backend, run on SDL's dummy audio driver: content detected from the bytes
// whatever the file is called, effects by id, enough voices for a flurry of clicks, decoded sounds
// cached within a budget, and silence with one log line for a file that is not a sound. Then on
// SDL's disk driver, what it actually mixes: each sound heard at its volume, silence once stopped.
#include "EngineHarness.h"

#include "engine/SdlAudio.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using testing_support::EngineTest;

namespace {

// A mono 16-bit WAV of a tone, `seconds` long.
void writeWav(const std::string& path, double seconds) {
    const int rate = 22050;
    const uint32_t samples = uint32_t(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(double(i) * 0.05))));
}

class AudioDeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::FileUtils::instance().setResourceRoot(harness().writableDir());
        const std::string dir = harness().writableDir();
        // Named like the game's sounds, holding WAV: the name must not decide the decoder.
        writeWav(dir + "/voice.mp3", 3.0);
        writeWav(dir + "/other voice.mp3", 3.0);
        writeWav(dir + "/click.mp3", 0.05);
        writeWav(dir + "/music.mp3", 3.0);
        std::ofstream(dir + "/broken.mp3") << "this is not a sound at all";
        auto backend = eng::SdlAudioBackend::create();
        device_ = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        ASSERT_TRUE(device_->isDeviceOpen());
    }

    eng::AudioEngine& audio() { return eng::AudioEngine::instance(); }
    eng::SdlAudioBackend* device_ = nullptr;
};

} // namespace

TEST_F(AudioDeviceTest, EffectsPlayAndStopByIdAndAFlurryNeverCutsAVoice) {
    EXPECT_GE(device_->channelCount(), 32);
    eng::EffectId voice = audio().playEffect("voice.mp3");
    EXPECT_TRUE(device_->isEffectPlaying(voice));
    std::vector<eng::EffectId> clicks;
    for (int i = 0; i < 40; ++i)
        clicks.push_back(audio().playEffect("click.mp3"));
    EXPECT_TRUE(device_->isEffectPlaying(voice)) << "forty clicks later the voice still speaks";
    EXPECT_TRUE(device_->isEffectPlaying(clicks.back())) << "and the last click was not dropped";
    EXPECT_EQ(device_->cachedEffectCount(), 2u) << "each sound is decoded once";

    audio().stopEffect(voice);
    EXPECT_FALSE(device_->isEffectPlaying(voice));
    EXPECT_TRUE(device_->isEffectPlaying(clicks.back())) << "stopping one effect leaves the others";
    audio().stopEffect(voice); // stopping twice, or an id long gone, is harmless
    audio().stopAllEffects();
    EXPECT_EQ(device_->effectsPlaying(), 0);

    // An id whose channel was reused by a later effect does not stop that effect.
    eng::EffectId first = audio().playEffect("voice.mp3");
    audio().stopAllEffects();
    eng::EffectId second = audio().playEffect("voice.mp3");
    audio().stopEffect(first);
    EXPECT_TRUE(device_->isEffectPlaying(second));
}

// Nothing is heard on the dummy driver, and closing a device waits for its thread to sleep off a
// buffer and then two more: there the buffer is short, so a headless exit hardly waits. Every
// generated sound must still decode and play with it (see TheGeneratedSoundsDecode).
TEST_F(AudioDeviceTest, WhereNothingIsHeardTheDeviceMixesInShortBuffers) {
    EXPECT_EQ(device_->bufferFrames(), eng::SdlAudioBackend::kSilentBufferFrames);
    const int sleepMs =
        eng::SdlAudioBackend::kSilentBufferFrames * 1000 / eng::SdlAudioBackend::kFramesPerSecond;
    EXPECT_LE(sleepMs, 2) << "the device's thread sleeps a buffer at a time";
    EXPECT_GE(sleepMs, 1) << "a buffer that rounds to no sleep at all would make the device's thread spin";
}

// Beyond the budget the effect played longest ago goes first, but never one that is playing:
// a voice is not cut short to make room, and a freed effect plays again when asked.
TEST_F(AudioDeviceTest, DecodedEffectsBeyondTheBudgetGoOldestFirstButNeverWhilePlaying) {
    // Three seconds decode to 529,200 bytes at the device's 44.1 kHz stereo; a click to 8,820.
    device_->setDecodedEffectBudget(600000);
    const eng::EffectId voice = audio().playEffect("voice.mp3");
    const eng::EffectId other = audio().playEffect("other voice.mp3");
    EXPECT_EQ(device_->cachedEffectCount(), 2u) << "both voices are playing: neither may go";
    EXPECT_TRUE(device_->isEffectPlaying(voice));
    EXPECT_TRUE(device_->isEffectPlaying(other));

    audio().stopAllEffects();
    const eng::EffectId click = audio().playEffect("click.mp3");
    EXPECT_EQ(device_->cachedEffectCount(), 2u) << "the first voice, played longest ago, made room";
    EXPECT_LE(device_->cachedEffectBytes(), 600000u);

    const eng::EffectId again = audio().playEffect("voice.mp3");
    EXPECT_TRUE(device_->isEffectPlaying(again)) << "decoded anew";
    EXPECT_EQ(device_->cachedEffectCount(), 2u) << "the other voice went; the click, played later, stays";
    EXPECT_LE(device_->cachedEffectBytes(), 600000u);

    audio().stopEffect(click);
    device_->setDecodedEffectBudget(0); // only what plays now is kept
    EXPECT_EQ(device_->cachedEffectCount(), 1u);
    EXPECT_TRUE(device_->isEffectPlaying(again));
}

TEST_F(AudioDeviceTest, LoopingMusicWithItsVolume) {
    audio().playBackgroundMusic("music.mp3", true);
    EXPECT_TRUE(device_->isMusicPlaying());
    audio().setBackgroundMusicVolume(0.0f);
    EXPECT_TRUE(device_->isMusicPlaying()) << "silenced, not stopped";
    audio().playBackgroundMusic("voice.mp3", true);
    EXPECT_TRUE(device_->isMusicPlaying()) << "another track replaces the first";
    device_->pauseAll();
    EXPECT_FALSE(device_->isMusicPlaying());
    device_->resumeAll();
    EXPECT_TRUE(device_->isMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(device_->isMusicPlaying());
}

TEST_F(AudioDeviceTest, FilesThatAreNoSoundGiveSilenceAndOneLogLine) {
    size_t before = harness().logLines().size();
    for (int i = 0; i < 3; ++i) {
        eng::EffectId id = audio().playEffect("broken.mp3");
        EXPECT_FALSE(device_->isEffectPlaying(id));
    }
    audio().playBackgroundMusic("broken.mp3");
    EXPECT_FALSE(device_->isMusicPlaying());
    int mentions = 0;
    for (size_t i = before; i < harness().logLines().size(); ++i)
        if (harness().logLines()[i].message.find("broken.mp3") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);

    eng::EffectId missing = audio().playEffect("nowhere.mp3");
    EXPECT_FALSE(device_->isEffectPlaying(missing));
    EXPECT_EQ(device_->effectsPlaying(), 0);
}

TEST_F(AudioDeviceTest, TheGeneratedSoundsDecode) {
    // The asset pack's sounds are Ogg Vorbis or WAV behind ".mp3" names.
    namespace fs = std::filesystem;
    std::vector<std::string> sounds;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(testing_support::resourceDir(), ec))
        if (entry.path().extension() == ".mp3") sounds.push_back(entry.path().string());
    if (sounds.empty()) GTEST_SKIP() << "no generated sounds in " << testing_support::resourceDir();
    size_t before = harness().logLines().size();
    for (const std::string& path : sounds) {
        eng::EffectId id = audio().playEffect(path);
        EXPECT_TRUE(device_->isEffectPlaying(id)) << path;
        audio().stopEffect(id);
    }
    EXPECT_EQ(harness().logLines().size(), before);
}

namespace {

// The device on SDL's "disk" driver, which writes what it is given to a file as raw 16-bit stereo:
// what a listener would hear. It mixes in the listening buffers, one every millisecond (about 23
// times as fast as it is heard), so that seconds of sound are written in a fraction of that.
class MixedOutputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string dir = harness().writableDir();
        output_ = dir + "/heard.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        eng::FileUtils::instance().setResourceRoot(dir);
        writeWav(dir + "/tone.mp3", 1.0);
        writeWav(dir + "/short tone.mp3", 0.2);
        auto backend = eng::SdlAudioBackend::create();
        device_ = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        ASSERT_TRUE(device_->isDeviceOpen()) << "SDL's disk audio driver is missing";
        ASSERT_EQ(device_->bufferFrames(), eng::SdlAudioBackend::kListeningBufferFrames);
    }
    void TearDown() override {
        eng::AudioEngine::instance().setBackend(nullptr);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        EngineTest::TearDown();
    }

    struct Heard {
        int peak = 0; // the loudest sample
        double rms = 0;
    };

    // What the device mixes after this call: what was mixed before it and not yet written (a
    // buffer in flight, and whatever the file's own buffering holds) is skipped.
    Heard next(double seconds) {
        const size_t frameBytes = 4, bufferBytes = size_t(device_->bufferFrames()) * frameBytes;
        const size_t from = fileSize() + 4 * bufferBytes;
        const size_t to = from + size_t(seconds * eng::SdlAudioBackend::kFramesPerSecond) * frameBytes;
        for (int waits = 0; fileSize() < to; ++waits) {
            if (waits > 60000) {
                ADD_FAILURE() << "the device stopped writing at " << fileSize() << " bytes";
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::ifstream in(output_, std::ios::binary);
        in.seekg(std::streamoff(from));
        std::vector<int16_t> samples((to - from) / sizeof(int16_t));
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(to - from));
        Heard heard;
        double sum = 0;
        for (int16_t s : samples) {
            heard.peak = std::max(heard.peak, std::abs(int(s)));
            sum += double(s) * s;
        }
        heard.rms = std::sqrt(sum / double(samples.size()));
        return heard;
    }

    size_t fileSize() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(output_, ec);
        return ec ? 0 : size_t(size);
    }

    eng::AudioEngine& audio() { return eng::AudioEngine::instance(); }
    eng::SdlAudioBackend* device_ = nullptr;
    std::string output_;
};

constexpr int kTonePeak = 8000; // writeWav's amplitude

} // namespace

TEST_F(MixedOutputTest, EffectsAreHeardAtTheListenersVolumeUntilStopped) {
    EXPECT_EQ(next(0.1).peak, 0) << "nothing plays: silence";
    const eng::EffectId tone = audio().playEffect("tone.mp3", true);
    EXPECT_NEAR(next(1.5).peak, kTonePeak, kTonePeak / 20) << "a looping effect, heard past its end";

    struct Case {
        float volume;
        double expected;
    };
    for (const Case& c : {Case{0.5f, 0.5}, Case{0.25f, 0.25}, Case{0.0f, 0.0}, Case{1.0f, 1.0}}) {
        device_->setMasterVolume(c.volume);
        EXPECT_NEAR(next(0.1).peak, c.expected * kTonePeak, kTonePeak / 20) << "at volume " << c.volume;
    }

    device_->pauseAll();
    EXPECT_EQ(next(0.1).peak, 0) << "paused";
    device_->resumeAll();
    EXPECT_NEAR(next(0.1).peak, kTonePeak, kTonePeak / 20) << "resumed";

    audio().stopEffect(tone);
    EXPECT_EQ(next(0.1).peak, 0) << "stopped";

    audio().playEffect("short tone.mp3");
    next(0.5);
    EXPECT_EQ(device_->effectsPlaying(), 0) << "an effect that does not loop ends";
    EXPECT_EQ(next(0.1).peak, 0);
}

TEST_F(MixedOutputTest, MusicIsHeardAtItsVolumeLoopsAndStops) {
    audio().playBackgroundMusic("tone.mp3", true);
    EXPECT_NEAR(next(1.5).peak, kTonePeak, kTonePeak / 20) << "looping music, heard past its end";
    for (float volume : {0.5f, 0.0f, 1.0f}) {
        audio().setBackgroundMusicVolume(volume);
        EXPECT_NEAR(next(0.1).peak, volume * kTonePeak, kTonePeak / 20) << "at music volume " << volume;
    }
    device_->setMasterVolume(0.5f);
    audio().setBackgroundMusicVolume(0.5f);
    EXPECT_NEAR(next(0.1).peak, 0.25 * kTonePeak, kTonePeak / 20) << "the listener's volume over the music's";
    device_->setMasterVolume(1.0f);
    audio().setBackgroundMusicVolume(1.0f);

    device_->pauseAll();
    EXPECT_EQ(next(0.1).peak, 0) << "paused";
    device_->resumeAll();
    EXPECT_NEAR(next(0.1).peak, kTonePeak, kTonePeak / 20) << "resumed";
    audio().stopBackgroundMusic();
    EXPECT_EQ(next(0.1).peak, 0) << "stopped";

    audio().playBackgroundMusic("short tone.mp3", false);
    next(0.5);
    EXPECT_FALSE(device_->isMusicPlaying()) << "music that does not loop ends";
    EXPECT_EQ(next(0.1).peak, 0);
}

// The game's own sounds are Ogg Vorbis, the music streamed as it plays: it must be heard, go on
// round past its end when looping, end when not, and an effect on top must add to it.
TEST_F(MixedOutputTest, TheGeneratedOggVorbisSoundsAreHeard) {
    const std::string music = std::string(testing_support::resourceDir()) + "/MAIN SCREEN.mp3";
    const std::string click = std::string(testing_support::resourceDir()) + "/tap botton.mp3"; // about 0.1 s
    if (!std::filesystem::exists(music) || !std::filesystem::exists(click))
        GTEST_SKIP() << "no generated sounds in " << testing_support::resourceDir();

    audio().playBackgroundMusic(music, true);
    const Heard track = next(2.0);
    EXPECT_GT(track.rms, 100) << "the music is heard";
    audio().stopBackgroundMusic();
    EXPECT_EQ(next(0.1).peak, 0) << "stopped";

    audio().playBackgroundMusic(click, true); // a short track, to hear it go round
    EXPECT_GT(next(0.5).rms, 0);
    EXPECT_GT(next(1.0).rms, 0) << "a looping track goes on past its end";
    EXPECT_TRUE(device_->isMusicPlaying());
    audio().playBackgroundMusic(click, false);
    next(0.5);
    EXPECT_FALSE(device_->isMusicPlaying()) << "one that does not loop ends";
    EXPECT_EQ(next(0.1).peak, 0);

    const eng::EffectId effect = audio().playEffect(click, true);
    EXPECT_GT(next(0.5).rms, 100) << "an Ogg Vorbis effect is heard";
    audio().playBackgroundMusic(music, true);
    const Heard both = next(2.0);
    EXPECT_GT(both.rms, track.rms) << "effect and music are mixed together";
    audio().stopEffect(effect);
    audio().stopBackgroundMusic();
    EXPECT_EQ(next(0.1).peak, 0);
}
