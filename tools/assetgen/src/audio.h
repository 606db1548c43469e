// Sound buffers for the asset generator: mono float samples, WAV reading and writing, trimming,
// loudness, and the final encoding to Ogg Vorbis through sox (the game finds sounds by file name;
// the engine reads the format from the bytes, so an Ogg stream may live in a file named ".mp3").
#pragma once

#include <filesystem>
#include <vector>

namespace assetgen {

constexpr int sampleRate = 22050;

struct Sound {
    int rate = sampleRate;
    std::vector<float> samples;

    double seconds() const { return double(samples.size()) / rate; }
    void resize(double secs) { samples.assign(static_cast<std::size_t>(secs * rate + 0.5), 0.0f); }
    // Adds `value` at time t, wrapping around the end when `wrap` (for seamless loops).
    void add(std::size_t i, float value, bool wrap) {
        if (i < samples.size())
            samples[i] += value;
        else if (wrap && !samples.empty())
            samples[i % samples.size()] += value;
    }
};

Sound readWav(const std::filesystem::path& path); // 16-bit PCM, mono or stereo (mixed down)
void writeWav(const std::filesystem::path& path, const Sound& sound);

// Cuts leading and trailing parts quieter than thresholdDb (relative to full scale), keeping
// `padSeconds` of lead-in and tail, with short fades so nothing clicks.
void trimSilence(Sound& sound, double thresholdDb = -45, double padSeconds = 0.03);
// Scales the sound so its loudness (RMS over the parts that are not silent) is targetDb, without
// letting peaks pass ceilingDb; anything louder is softly limited.
void normaliseLoudness(Sound& sound, double targetDb, double ceilingDb = -1.0);

// The pack's one loudness for every effect, voice and music loop.
constexpr double packLoudnessDb = -17.0;

// Encodes to Ogg Vorbis at `target` through sox (repeatable mode, so the bytes are the same every
// run), using `work` for the intermediate file.
void encodeOgg(const Sound& sound, const std::filesystem::path& target, const std::filesystem::path& work);

} // namespace assetgen
