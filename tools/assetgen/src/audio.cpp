// Sound buffers and their encoding (see audio.h).
#include "audio.h"

#include "process.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace assetgen {

namespace {

std::uint32_t le32(const unsigned char* p) {
    // The top byte is widened to unsigned before its shift, as 0x80 or more would not fit a signed
    // int. Bytes 44 AC 00 00 give 44100.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void put32(std::ofstream& out, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
}

} // namespace

// Walks the RIFF chunks, takes the layout from "fmt " and returns at the first "data" chunk, mixed
// down to mono. "fmt " has to come first: until it is read `bits` is 0 and the data is refused.
Sound readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a WAV file: " + path.string());
    Sound sound;
    int channels = 0, bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint32_t size = le32(&bytes[pos + 4]);
        const unsigned char* chunk = &bytes[pos + 8];
        // A chunk that claims more bytes than the file holds ends the walk, which leads to the "no
        // data" error.
        if (pos + 8 + size > bytes.size()) break;
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
            if (le16(chunk) != 1) throw std::runtime_error("WAV is not PCM: " + path.string());
            channels = le16(chunk + 2);
            sound.rate = static_cast<int>(le32(chunk + 4));
            bits = le16(chunk + 14);
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            if (bits != 16 || channels < 1) throw std::runtime_error("WAV is not 16-bit: " + path.string());
            // A frame is one 16-bit sample per channel, so 8 bytes of stereo make 2 frames;
            // leftover bytes are dropped.
            const std::size_t frames = size / (2 * channels);
            sound.samples.resize(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                double sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<std::int16_t>(le16(chunk + 2 * (f * channels + c)));
                // The channels are averaged and scaled to -1 up to just under 1: a stereo frame of
                // 16384 and 0 becomes 8192, stored as 0.25.
                sound.samples[f] = static_cast<float>(sum / channels / 32768.0);
            }
            return sound;
        }
        // RIFF pads odd chunks to an even length without counting the pad byte, so a size of 5
        // advances by 14.
        pos += 8 + size + (size & 1);
    }
    throw std::runtime_error("WAV has no data: " + path.string());
}

void writeWav(const std::filesystem::path& path, const Sound& sound) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    // The format fields are PCM, one channel, the rate, bytes per second, bytes per frame and bits
    // per sample. The 2s and the 16 must change together if the sample size does.
    put16(out, 1);
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(sound.rate));
    put32(out, static_cast<std::uint32_t>(sound.rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : sound.samples) {
        // Clamping before scaling keeps the result within ±32767, so the cast to 16 bits can't
        // wrap.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Moves both ends inwards in 10 ms windows until one has an RMS above the threshold, then gives
// back some padding and fades the edges. A threshold of -40 dB is an amplitude of 0.01. The rate
// must be at least 100, or the window is empty and the scan can't advance.
void trimSilence(Sound& sound, double thresholdDb, double padSeconds) {
    const double threshold = std::pow(10.0, thresholdDb / 20);
    const std::size_t window = static_cast<std::size_t>(sound.rate * 0.01);
    auto loud = [&](std::size_t start) {
        double sum = 0;
        const std::size_t end = std::min(sound.samples.size(), start + window);
        for (std::size_t i = start; i < end; ++i)
            sum += sound.samples[i] * sound.samples[i];
        return end > start && std::sqrt(sum / double(end - start)) > threshold;
    };
    std::size_t first = 0, last = sound.samples.size();
    while (first < sound.samples.size() && !loud(first))
        first += window;
    // The window tested here is the one that ends at `last`, so the cut falls just after the last
    // loud window.
    while (last > first && !loud(last >= window ? last - window : 0))
        last = last >= window ? last - window : 0;
    const std::size_t pad = static_cast<std::size_t>(padSeconds * sound.rate);
    // The comparison comes first because these sizes are unsigned and would wrap below zero.
    first = first > pad ? first - pad : 0;
    last = std::min(sound.samples.size(), last + pad);
    if (last <= first) throw std::runtime_error("the sound is silent");
    sound.samples = std::vector<float>(sound.samples.begin() + static_cast<long>(first),
                                       sound.samples.begin() + static_cast<long>(last));
    // Half the length is the limit, so the two ramps never overlap. A fade of 4 samples uses gains
    // 0, 0.25, 0.5 and 0.75 inwards from each end.
    const std::size_t fade = std::min<std::size_t>(pad, sound.samples.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        sound.samples[i] *= g;
        sound.samples[sound.samples.size() - 1 - i] *= g;
    }
}

// Scales the sound towards a target RMS and bends peaks under the ceiling. Only windows above the
// quiet limit count towards the RMS, so pauses don't make a sound seem softer than it is, while
// the peak is taken over all samples.
void normaliseLoudness(Sound& sound, double targetDb, double ceilingDb) {
    const std::size_t window = static_cast<std::size_t>(sound.rate * 0.02);
    double sum = 0, peak = 0;
    std::size_t counted = 0;
    for (std::size_t start = 0; start < sound.samples.size(); start += window) {
        const std::size_t end = std::min(sound.samples.size(), start + window);
        double w = 0;
        for (std::size_t i = start; i < end; ++i) {
            w += sound.samples[i] * sound.samples[i];
            peak = std::max(peak, double(std::fabs(sound.samples[i])));
        }
        if (std::sqrt(w / double(end - start)) > 0.003) { // ignore the quiet gaps
            sum += w;
            counted += end - start;
        }
    }
    if (counted == 0 || peak <= 0) throw std::runtime_error("the sound is silent");
    const double rms = std::sqrt(sum / double(counted));
    // With an RMS of 0.05, a target of 0.1, a peak of 0.4 and a ceiling of 0.8, the target asks
    // for a gain of 2 and the cap allows 0.8 * 1.6 / 0.4 = 3.2, so 2 is used.
    const double ceiling = std::pow(10.0, ceilingDb / 20);
    // Allow a little limiting for sounds with sharp peaks, but not so much that they distort.
    const double gain = std::min(std::pow(10.0, targetDb / 20) / rms, ceiling * 1.6 / peak);
    for (float& s : sound.samples) {
        const double v = s * gain;
        const double a = std::fabs(v);
        const double knee = ceiling * 0.8;
        // Below 80% of the ceiling nothing changes. Above it tanh takes over with the same slope,
        // so there is no corner, and approaches the ceiling without passing it. For a ceiling of
        // 0.8 the knee is 0.64, and a value of 0.8 comes out near 0.76.
        const double limited =
            a <= knee ? a : knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
        s = static_cast<float>(v < 0 ? -limited : limited);
    }
}

// Encodes into a temporary file beside the target and renames it at the end, so the target name
// never shows a half-written file. The process id separates the temporary names of parallel
// processes, but final.wav is a fixed name, so simultaneous encodes need different work
// directories.
void encodeOgg(const Sound& sound, const std::filesystem::path& target, const std::filesystem::path& work) {
    const std::filesystem::path wav = work / "final.wav";
    const std::filesystem::path temp = target.string() + ".part" + std::to_string(getpid());
    writeWav(wav, sound);
    // The type is given explicitly because the temporary name has no .ogg ending to infer it from.
    // -R seeds sox's random numbers with a fixed value, which keeps repeated runs alike.
    runProcess({"sox", "-R", "-V1", wav.string(), "-C", "4", "-t", "ogg", temp.string()});
    std::filesystem::rename(temp, target);
}

} // namespace assetgen
