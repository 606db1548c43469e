// Every sound of the pack: effects synthesised here, the two music loops played from the scores in
// recipes/music.txt, and the voice lines spoken by a speech synthesiser from recipes/voices.tsv.
// All of them end at the pack's one loudness and are written as Ogg Vorbis (audio.h).
//
// Effects are short (under a second); the tool sounds that the game loops (soap, shower, spray)
// and the music are seamless loops.
#include "audio.h"
#include "motifs.h"
#include "pack.h"
#include "process.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

// Builds sounds as sample buffers and registers a maker for each with the pack. Effects and music
// mix notes, sweeps and noise into a Sound already set to its length, while voice lines come from
// child programs through a WAV file. addSound gives the maker a scratch folder, levels the result
// and encodes it, in that order. Loops are joined in two ways: looping effects render an overhang
// that closeLoop folds into the start, and music wraps the tails of its late notes round to the
// beginning.
constexpr double twoPi = 2 * M_PI;

// ---------------------------------------------------------------------------------------------
// Synthesis

struct Partial {
    // ratio multiplies the note's frequency, and amp is relative to the note's own level.
    double ratio, amp, decay; // decay: seconds to fall by 1/e
};

enum class Timbre { Marimba, Bell, Kalimba, Bass, Pluck, Chime };

// The mix of overtones makes the instrument. The marimba's fourth harmonic dies in 0.08 s and
// leaves a mellow tone, and the bell's uneven ratios give it a metallic sound. Bass partials
// hardly decay, because note shapes the bass with its own envelope.
std::vector<Partial> partials(Timbre t) {
    switch (t) {
    case Timbre::Marimba:
        return {{1, 1, 0.38}, {4, 0.3, 0.08}, {9.9, 0.06, 0.03}};
    case Timbre::Bell:
        return {{1, 1, 0.9}, {2.01, 0.45, 0.5}, {3.0, 0.2, 0.35}, {4.16, 0.14, 0.2}};
    case Timbre::Kalimba:
        return {{1, 1, 0.55}, {3.0, 0.08, 0.2}, {5.4, 0.16, 0.07}};
    case Timbre::Bass:
        return {{1, 1, 10}, {2, 0.35, 10}, {3, 0.12, 10}};
    case Timbre::Pluck:
        return {{1, 1, 0.25}, {2, 0.5, 0.12}, {3, 0.25, 0.08}, {4, 0.12, 0.05}};
    case Timbre::Chime:
        return {{1, 1, 0.45}, {2.76, 0.4, 0.25}, {5.4, 0.25, 0.12}};
    }
    // Each timbre returns inside the switch. This line is for a value outside the enum, which
    // would give a silent note.
    return {};
}

// A pitched note from time t (seconds), lasting `length` (then a short release).
void note(Sound& s, double t, double length, double freq, double amp, Timbre timbre, bool wrap = false) {
    const double release = timbre == Timbre::Bass ? 0.06 : 0.0;
    const std::vector<Partial> ps = partials(timbre);
    double ring = length + release;
    if (timbre != Timbre::Bass) {
        double longest = 0;
        for (const Partial& p : ps)
            longest = std::max(longest, p.decay);
        // Struck timbres ring on after `length`. A marimba note of 0.1 s has a longest decay of
        // 0.38, so it lasts min(1.9, 0.2 + 1.14) = 1.34 s. By then its fundamental has fallen to
        // about 3%, so the cut is hardly heard.
        ring = std::min(longest * 5, std::max(length, 0.2) + longest * 3);
    }
    const std::size_t start = static_cast<std::size_t>(t * s.rate);
    const std::size_t n = static_cast<std::size_t>(ring * s.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = double(i) / s.rate;
        double env = std::min(1.0, x / 0.004); // soft attack, no click
        // Both branches equal exp(-length * 1.2) at x = length, so the held part joins the release
        // without a jump. The release then falls in a straight line to zero.
        if (timbre == Timbre::Bass) {
            env *= x < length ? std::exp(-x * 1.2)
                              : std::exp(-length * 1.2) * std::max(0.0, 1 - (x - length) / release);
        }
        double v = 0;
        for (const Partial& p : ps) {
            // A partial above half the sample rate would fold back as a false lower tone. The
            // limit of 0.45 keeps a little distance from that point.
            if (freq * p.ratio >= 0.45 * s.rate) continue; // above what the sample rate can carry
            v += p.amp * std::sin(twoPi * freq * p.ratio * x) * std::exp(-x / p.decay);
        }
        // Samples are added and not stored, so notes can overlap. With wrap set, what runs past
        // the end goes back to the start, which is what keeps a music loop seamless.
        s.add(start + i, static_cast<float>(amp * env * v), wrap);
    }
}

// Frequency of a note name such as "C5", "F#4" or "Bb5".
double noteFrequency(const std::string& name) {
    static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                              {'G', 7}, {'A', 9}, {'B', 11}};
    // The size check also guards name[1], which is read below.
    if (name.size() < 2 || !steps.count(name[0])) throw std::runtime_error("not a note: " + name);
    int semitone = steps.at(name[0]);
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // The octave follows the optional sharp or flat. std::stoi throws its own exception when no
    // number is there, as in "C#".
    const int octave = std::stoi(name.substr(i));
    // Counts semitones so that A4 is 69: 12 * (4 + 1) + 9. "Bb5" gives 72 + 10 = 82, which is 13
    // semitones above A4 or about 932 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Filtered noise, deterministic.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : rng_(seed) {}
    // Stretches the generator's value from 0..1 to -1..1, so the noise is centred on zero.
    double white() { return rng_.next() * 2 - 1; }

private:
    Rng rng_;
};

// A first-order filter that remembers its last output in y. One object must process one signal,
// sample by sample in order, and a new sound needs a new object.
struct OnePole {
    double a, y = 0;
    OnePole(double cutoff, int rate) : a(1 - std::exp(-twoPi * cutoff / rate)) {}
    double low(double x) { return y += a * (x - y); }
    // The high part is what the low-pass leaves behind. This call also advances y, so calling low
    // and high on the same object for one sample would step the filter twice.
    double high(double x) { return x - low(x); }
};

// A burst of noise between two cutoffs with an envelope f(t) in 0..1.
template <typename Env>
void noiseBurst(Sound& s, double t, double length, double lowCut, double highCut, double amp,
                std::uint32_t seed, Env env, bool wrap = false) {
    Noise noise(seed);
    // Two low-passes in a row cut the top twice as steeply as one, while a single high-pass trims
    // the bottom.
    OnePole hp(lowCut, s.rate), lp(highCut, s.rate), lp2(highCut, s.rate);
    const std::size_t start = static_cast<std::size_t>(t * s.rate),
                      n = static_cast<std::size_t>(length * s.rate);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = lp2.low(lp.low(hp.high(noise.white())));
        // The envelope receives the position within the burst as a fraction, not seconds, so the
        // same shape fits any length.
        s.add(start + i, static_cast<float>(amp * env(double(i) / double(n)) * v), wrap);
    }
}

// A sine that glides from f0 to f1, with an exponential decay.
void sweep(Sound& s, double t, double length, double f0, double f1, double amp, double decay) {
    const std::size_t start = static_cast<std::size_t>(t * s.rate),
                      n = static_cast<std::size_t>(length * s.rate);
    // The phase is summed up step by step because the frequency keeps changing. Computing
    // sin(twoPi * f * x) directly would bend the glide and end on the wrong pitch.
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = double(i) / s.rate, u = double(i) / double(n);
        // The glide is even in pitch, not in hertz: from 320 to 1500 the halfway point is about
        // 693, the geometric mean. Both frequencies must be above zero.
        const double f = f0 * std::pow(f1 / f0, u);
        phase += twoPi * f / s.rate;
        // The factor 1 - u * u brings the level to zero at the end, so a sweep that is cut before
        // it has decayed does not click.
        const double env = std::min(1.0, x / 0.003) * std::exp(-x / decay) * (1 - u * u);
        s.add(start + i, static_cast<float>(amp * env * std::sin(phase)), false);
    }
}

// Works backwards from the last sample, which is multiplied by 0, up to nearly full level n
// samples earlier. Call it after everything has been mixed in. A fade longer than the sound is cut
// to the sound's length.
void fadeOut(Sound& s, double seconds) {
    const std::size_t n = std::min(s.samples.size(), static_cast<std::size_t>(seconds * s.rate));
    for (std::size_t i = 0; i < n; ++i)
        s.samples[s.samples.size() - 1 - i] *= float(i) / float(n);
}

// Makes a loop seamless: the sound was made `extra` seconds longer than the loop; the overhang is
// cross-faded into the start.
void closeLoop(Sound& s, double loopSeconds, double extra) {
    const std::size_t loop = static_cast<std::size_t>(loopSeconds * s.rate);
    const std::size_t fade = static_cast<std::size_t>(extra * s.rate);
    for (std::size_t i = 0; i < fade && loop + i < s.samples.size(); ++i) {
        const float w = float(i) / float(fade);
        // At i = 0 the result is the sample that follows the loop's last one, so the jump back
        // sounds like a plain continuation. Over the fade the weight moves to the real beginning.
        s.samples[i] = s.samples[i] * w + s.samples[loop + i] * (1 - w);
    }
    // The overhang is dropped only after it has been mixed in. The file must have the exact loop
    // length, or the repeat would stumble.
    s.samples.resize(loop);
}

auto decayEnv(double k) {
    // Rises over the first fortieth of the burst to avoid a click, then falls. A larger k gives a
    // shorter, drier sound.
    return [k](double u) { return std::min(1.0, u * 40) * std::exp(-u * k); };
}
auto humpEnv() {
    // A squared sine is 0 at both ends and 1 in the middle, and it starts and stops with no slope,
    // which suits swishes and squishes.
    return [](double u) { return std::sin(M_PI * u) * std::sin(M_PI * u); };
}

// ---------------------------------------------------------------------------------------------
// Effects

Sound buttonClick() { // a soft, round "bloop"
    Sound s;
    // The length is set before anything is mixed in. The effects below follow the same order:
    // resize, add the parts, then fade the end, which also cuts off notes still ringing.
    s.resize(0.18);
    sweep(s, 0, 0.12, 520, 880, 0.8, 0.05);
    note(s, 0.01, 0.1, 1320, 0.25, Timbre::Marimba);
    fadeOut(s, 0.02);
    return s;
}

Sound lightClick() { // the panel's lighter tick
    Sound s;
    s.resize(0.14);
    noiseBurst(s, 0, 0.015, 2000, 7000, 0.5, 11, decayEnv(6));
    note(s, 0.0, 0.08, 1760, 0.5, Timbre::Marimba);
    fadeOut(s, 0.02);
    return s;
}

Sound woodTap() {
    Sound s;
    s.resize(0.22);
    note(s, 0, 0.15, noteFrequency("E6"), 0.7, Timbre::Marimba);
    note(s, 0.0, 0.1, noteFrequency("B6"), 0.2, Timbre::Marimba);
    fadeOut(s, 0.03);
    return s;
}

Sound tap() {
    Sound s;
    s.resize(0.12);
    noiseBurst(s, 0, 0.02, 800, 5000, 0.5, 12, decayEnv(5));
    sweep(s, 0, 0.07, 900, 1200, 0.5, 0.02);
    fadeOut(s, 0.02);
    return s;
}

Sound pop() { // a bubble pop and a twinkle
    Sound s;
    s.resize(0.45);
    sweep(s, 0, 0.08, 320, 1500, 0.9, 0.04);
    note(s, 0.05, 0.2, noteFrequency("E7"), 0.25, Timbre::Chime);
    note(s, 0.11, 0.2, noteFrequency("B7"), 0.15, Timbre::Chime);
    fadeOut(s, 0.08);
    return s;
}

Sound celebration() { // a quick fanfare with a shimmer
    Sound s;
    s.resize(0.95);
    const char* run[] = {"C5", "E5", "G5", "C6", "E6"};
    for (int i = 0; i < 5; ++i)
        note(s, i * 0.06, 0.1, noteFrequency(run[i]), 0.45, Timbre::Marimba);
    // The chord enters at 0.32 s, shortly after the run's fifth note at 0.24 s. Its bells would
    // ring far longer than the sound lasts, so the final fade has to end them.
    for (const char* n : {"C6", "E6", "G6", "C7"})
        note(s, 0.32, 0.5, noteFrequency(n), 0.22, Timbre::Bell);
    noiseBurst(s, 0.3, 0.6, 5000, 10000, 0.25, 13, [](double u) { return std::sin(M_PI * u) * (1 - u); });
    fadeOut(s, 0.15);
    return s;
}

Sound jingle() { // "Paw-vel-la!": the title's little tune
    Sound s;
    s.resize(0.95);
    const char* tune[] = {"G5", "C6", "E6", "G6"};
    // Start times in seconds, one for each note of the tune. The bell and the low E below begin at
    // 0.4 to land on the last note.
    const double at[] = {0, 0.13, 0.26, 0.4};
    for (int i = 0; i < 4; ++i)
        note(s, at[i], 0.15, noteFrequency(tune[i]), 0.55, Timbre::Kalimba);
    note(s, 0.4, 0.5, noteFrequency("C7"), 0.2, Timbre::Bell);
    note(s, 0.4, 0.5, noteFrequency("E5"), 0.2, Timbre::Marimba);
    noiseBurst(s, 0.38, 0.5, 6000, 10000, 0.15, 14, [](double u) { return std::sin(M_PI * u); });
    fadeOut(s, 0.2);
    return s;
}

Sound brush() { // a soft swish of a brush on a nail
    Sound s;
    s.resize(0.38);
    noiseBurst(s, 0, 0.36, 1500, 6000, 0.8, 15, humpEnv());
    note(s, 0.12, 0.1, noteFrequency("A6"), 0.12, Timbre::Chime);
    fadeOut(s, 0.03);
    return s;
}

Sound nailCutter() { // click-clack and a little metallic ring
    Sound s;
    s.resize(0.3);
    noiseBurst(s, 0, 0.02, 3000, 9000, 0.9, 16, decayEnv(8));
    // The first click ends at 0.02 s and the second starts at 0.045 s. That short silence is what
    // makes it two clicks, and the ring begins with the second.
    noiseBurst(s, 0.045, 0.025, 2000, 8000, 0.9, 17, decayEnv(8));
    note(s, 0.045, 0.1, 3100, 0.2, Timbre::Chime);
    fadeOut(s, 0.05);
    return s;
}

Sound tube() { // a gentle squish of ointment
    Sound s;
    s.resize(0.4);
    noiseBurst(s, 0, 0.36, 150, 1200, 1.0, 18, humpEnv());
    sweep(s, 0.02, 0.3, 240, 120, 0.35, 0.3);
    fadeOut(s, 0.04);
    return s;
}

Sound plucker() { // the tweezers close on a thorn: tick and "pip"
    Sound s;
    s.resize(0.25);
    noiseBurst(s, 0, 0.012, 3000, 9000, 0.7, 19, decayEnv(6));
    sweep(s, 0.02, 0.1, 700, 1400, 0.5, 0.05);
    fadeOut(s, 0.03);
    return s;
}

Sound plate() { // a thorn lands in the dish: "tink"
    Sound s;
    s.resize(0.6);
    note(s, 0, 0.4, 1850, 0.5, Timbre::Bell);
    note(s, 0, 0.3, 2790, 0.15, Timbre::Bell);
    fadeOut(s, 0.15);
    return s;
}

Sound popupOpen() { // a rising whoosh
    Sound s;
    s.resize(0.4);
    sweep(s, 0, 0.32, 300, 1200, 0.5, 0.4);
    noiseBurst(s, 0, 0.35, 1000, 6000, 0.35, 20, humpEnv());
    fadeOut(s, 0.04);
    return s;
}

Sound soapLoop() { // squishy rubbing with popping little bubbles
    constexpr double loop = 1.2, extra = 0.1;
    Sound s;
    s.resize(loop + extra);
    Noise n(21);
    OnePole hp(300, s.rate), lp(1800, s.rate);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const double t = double(i) / s.rate;
        // Five whole cycles fit into the loop, so the rubbing is at the same point of its stroke
        // at the end as at the start. A fractional count would make the rhythm jump at the seam.
        const double rub = 0.55 + 0.45 * std::sin(twoPi * t * 5 / loop); // five strokes per loop
        s.samples[i] += static_cast<float>(0.35 * rub * lp.low(hp.high(n.white())));
    }
    Rng rng(22);
    for (int k = 0; k < 9; ++k) {
        // A bubble lasts 0.05 s and starts at least 0.08 s before the loop's end, so none is cut
        // by the seam.
        const double t = rng.range(0, loop - 0.08);
        sweep(s, t, 0.05, rng.range(500, 800), rng.range(1100, 1600), 0.3, 0.02);
    }
    closeLoop(s, loop, extra);
    return s;
}

Sound showerLoop() { // running water
    constexpr double loop = 2.0, extra = 0.2;
    Sound s;
    s.resize(loop + extra);
    Noise n(23);
    OnePole hp(400, s.rate), lp(4500, s.rate), slow(3, s.rate);
    Noise wob(24);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        // Noise slowed to about 3 Hz makes the flow swell gently. Such a low filter removes nearly
        // all the energy of the noise, so the input is multiplied by 6 to leave an audible change.
        const double g = 0.8 + 0.2 * slow.low(wob.white() * 6);
        s.samples[i] += static_cast<float>(0.5 * g * lp.low(hp.high(n.white())));
    }
    Rng rng(25);
    // Droplets may start right up to the loop point. One that runs over it falls into the 0.2 s
    // overhang and is blended into the start.
    for (int k = 0; k < 14; ++k)
        sweep(s, rng.range(0, loop), 0.03, rng.range(900, 1400), rng.range(1800, 2600), 0.1, 0.01);
    closeLoop(s, loop, extra);
    return s;
}

Sound sprayLoop() { // two puffs of a pump spray per loop
    constexpr double loop = 1.0, extra = 0.08;
    Sound s;
    s.resize(loop + extra);
    // The puffs start at 0 and 0.5 s and last 0.42 s, so the second is over at 0.92 s and does not
    // cross the seam. Each has its own seed, so they are not identical.
    for (int k = 0; k < 2; ++k)
        noiseBurst(s, k * 0.5, 0.42, 3000, 9500, 0.9, 26 + k,
                   [](double u) { return std::min(1.0, u * 12) * std::pow(1 - u, 1.5); });
    closeLoop(s, loop, extra);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Music

struct Score {
    // `file` is the name the music gets in the pack, taken from the section heading. In a melody
    // entry the number is the length in beats.
    std::string file, style;
    double tempo = 110;
    std::vector<std::vector<std::string>> bars; // chords per bar
    std::vector<std::pair<std::string, double>> melody;
};

std::vector<Score> readScores(const Recipes& recipes) {
    // A section heading starts a new score, and the lines after it fill that score. Chords and
    // melody lines append, so either may be spread over several lines.
    std::istringstream in(recipes.text("music.txt"));
    std::vector<Score> scores;
    std::string line;
    int number = 0;
    // Throws and does not return, so the code after a call can rely on the check having passed. It
    // reads `number` by reference and reports the current line.
    auto fail = [&](const std::string& why) {
        throw std::runtime_error((recipes.dir / "music.txt").string() + ":" + std::to_string(number) + ": " +
                                 why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            // Drops the first and last character, so "[tune.mp3]" becomes "tune.mp3". The tempo
            // and style given here hold unless the section sets its own.
            scores.push_back(Score{line.substr(1, line.size() - 2), "bright", 110, {}, {}});
            continue;
        }
        // Must come before scores.back() below, which is undefined on an empty list.
        if (scores.empty()) fail("a line before the first [section]");
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        Score& s = scores.back();
        if (key == "tempo") {
            words >> s.tempo;
        } else if (key == "style") {
            words >> s.style;
        } else if (key == "chords") {
            while (words >> word) {
                std::vector<std::string> bar;
                std::size_t start = 0;
                // Splits a bar at each plus sign: "C+Am" becomes C and Am, which then share the
                // bar with two beats each. A word without a plus is one chord for the whole bar.
                for (std::size_t plus; (plus = word.find('+', start)) != std::string::npos; start = plus + 1)
                    bar.push_back(word.substr(start, plus - start));
                bar.push_back(word.substr(start));
                s.bars.push_back(bar);
            }
        } else if (key == "melody") {
            double beats;
            while (words >> word >> beats)
                s.melody.emplace_back(word, beats);
        } else {
            fail("unknown line '" + key + "'");
        }
    }
    for (const Score& s : scores) {
        double beats = 0;
        for (const auto& m : s.melody)
            beats += m.second;
        // A melody has to fill its bars exactly, so 8 bars need 32 beats, rests included. A
        // tolerance replaces ==, because lengths such as a third of a beat do not add up exactly.
        if (std::fabs(beats - 4.0 * double(s.bars.size())) > 1e-6)
            throw std::runtime_error("music.txt: the melody of " + s.file + " has " + std::to_string(beats) +
                                     " beats for " + std::to_string(s.bars.size()) + " bars of four");
    }
    return scores;
}

// Root frequency (octave 3) and the chord's three tones as semitone offsets.
void chordTones(const std::string& chord, double& root, int tones[3]) {
    std::string name = chord;
    // A final m marks a minor chord, which lowers the third from 4 semitones to 3. The size test
    // keeps a lone letter from being stripped to nothing.
    const bool minor = name.size() > 1 && name.back() == 'm';
    if (minor) name.pop_back();
    root = noteFrequency(name + "3");
    tones[0] = 0;
    tones[1] = minor ? 3 : 4;
    tones[2] = 7;
}

Sound music(const Score& score) {
    // Seconds per beat. At a tempo of 120 a beat is 0.5 s, a bar 2 s and a piece of 8 bars 16 s.
    const double beat = 60.0 / score.tempo;
    const double length = beat * 4 * double(score.bars.size());
    const bool bright = score.style == "bright";
    Sound s;
    s.resize(length);
    // Accompaniment, bar by bar.
    for (std::size_t b = 0; b < score.bars.size(); ++b) {
        const auto& chords = score.bars[b];
        for (std::size_t c = 0; c < chords.size(); ++c) {
            // The chords of a bar share its four beats equally. With one chord the bass plays on
            // beats 0 and 2, the second a fifth higher in the bright style (factor 1.4983). With
            // two chords each gets one bass note.
            const double span = 4.0 / double(chords.size());
            const double t0 = (double(b) * 4 + double(c) * span) * beat;
            double root;
            int tones[3];
            chordTones(chords[c], root, tones);
            // Bass on the strong beats.
            for (double k = 0; k < span; k += 2)
                note(s, t0 + k * beat, beat * 1.6, root / 2 * (k > 0 && bright ? 1.4983 : 1), 0.42,
                     Timbre::Bass, true);
            // Broken chords.
            const double step = bright ? 0.5 : 1.0;
            int i = 0;
            for (double k = 0; k < span - 1e-9; k += step, ++i) {
                // The first four steps play root, third, fifth and third.
                const int tone = tones[(i % 4 == 3) ? 1 : i % 3];
                // The root is in octave 3. Doubling lifts the broken chord an octave above it,
                // while the bass is halved, so the two keep out of each other's range.
                const double f = root * 2 * std::pow(2.0, tone / 12.0);
                note(s, t0 + k * beat, beat * step, f, bright ? 0.14 : 0.17,
                     bright ? Timbre::Marimba : Timbre::Kalimba, true);
            }
        }
        // Percussion: a soft kick, a clap and a shaker.
        for (int q = 0; q < 4; ++q) {
            const double t = (double(b) * 4 + q) * beat;
            // sweep cannot wrap round the end, and the kick does not need it: the last one falls
            // on the third beat of the last bar, with two beats left for its 0.2 s.
            if (q % 2 == 0 && bright) sweep(s, t, 0.2, 110, 45, 0.5, 0.08);
            // The seed counts on with bar and beat, so successive claps differ slightly. The
            // shaker does the same from another base number.
            if (q % 2 == 1 && bright)
                noiseBurst(s, t, 0.1, 900, 4000, 0.22, static_cast<std::uint32_t>(100 + b * 4 + q),
                           decayEnv(6), true);
            for (int e = 0; e < 2; ++e)
                noiseBurst(s, t + e * beat / 2, 0.05, 5000, 10000, e ? 0.12 : 0.07,
                           static_cast<std::uint32_t>(500 + b * 8 + q * 2 + e), decayEnv(7), true);
        }
    }
    // Melody.
    double at = 0;
    for (const auto& [name, beats] : score.melody) {
        // "r" is a rest: it plays nothing but still moves the position on.
        if (name != "r") {
            note(s, at * beat, beats * beat, noteFrequency(name), 0.34,
                 bright ? Timbre::Kalimba : Timbre::Marimba, true);
            // A faint bell an octave higher doubles the tune and adds some sparkle.
            note(s, at * beat, beats * beat, noteFrequency(name) * 2, 0.05, Timbre::Bell, true);
        }
        at += beats;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Voices

// Speaks `text` into a WAV file with the best synthesiser the machine has: flite's clear US
// English voice "slt" (Debian's flite), or else espeak-ng with a female variant.
void speak(const std::string& text, const std::filesystem::path& wav) {
    // flite is preferred and espeak-ng is the fallback, so the voice depends on what is installed.
    // The text goes in as one argument, so spaces and quotes need no escaping.
    if (haveProgram("flite")) {
        runProcess(
            {"flite", "-voice", "slt", "--setf", "duration_stretch=1.1", "-t", text, "-o", wav.string()});
    } else if (haveProgram("espeak-ng")) {
        runProcess({"espeak-ng", "-v", "en-us+f4", "-s", "150", "-p", "62", "-w", wav.string(), text});
    } else {
        throw std::runtime_error("no speech synthesiser found: install flite (scripts/setup.sh does)");
    }
}

Sound voice(const std::string& text, const std::filesystem::path& work) {
    const std::filesystem::path raw = work / "spoken.wav", bright = work / "bright.wav";
    speak(text, raw);
    // A little higher and brighter: a friendly voice for young children.
    runProcess({"sox", "-R", "-V1", raw.string(), "-r", std::to_string(sampleRate), "-c", "1", "-b", "16",
                bright.string(), "highpass", "90", "pitch", "260", "treble", "3", "3000"});
    // sox has already converted the speech to one channel at the pack's sample rate, and
    // runProcess has waited for it, so the file is complete here.
    Sound s = readWav(bright);
    trimSilence(s, -42, 0.04);
    return s;
}

// A scratch folder for one file's intermediate sounds, removed afterwards.
class WorkDir {
public:
    WorkDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "assetgen-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the string must be writable, and
        // only afterwards does it hold the real folder name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~WorkDir() {
        // Passing an error_code stops remove_all from throwing. An exception out of a destructor,
        // perhaps while another is already on its way, would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void addSound(Pack& pack, const std::string& file,
              std::function<Sound(const std::filesystem::path& work)> make) {
    // The maker is moved into the stored function, so it stays valid even when that function runs
    // after addSound has returned.
    pack.add(file, [make = std::move(make)](const std::filesystem::path& target) {
        // Declared first, so the folder still exists while the sound is made and encoded. It is
        // removed on leaving, also when a step throws.
        WorkDir work;
        Sound s = make(work.path());
        // Levelling follows all the mixing and fading and precedes encoding, so the loudness is
        // measured on the finished samples.
        normaliseLoudness(s, packLoudnessDb);
        encodeOgg(s, target, work.path());
    });
}

// Adapts a maker without parameters to addSound by ignoring the scratch folder, which synthesised
// effects do not need.
void addEffect(Pack& pack, const std::string& file, Sound (*make)()) {
    addSound(pack, file, [make](const std::filesystem::path&) { return make(); });
}

} // namespace

void addSounds(Pack& pack) {
    // These names are keys and must be kept letter by letter. The first three differ only in a
    // capital or in the ending, yet each has its own sound. The endings say mp3 or m4a, but
    // addSound writes Ogg whatever the name.
    addEffect(pack, "Other button.mp3", buttonClick);
    addEffect(pack, "other button.mp3", lightClick);
    addEffect(pack, "Other button.m4a", woodTap);
    addEffect(pack, "tap botton.mp3", tap);
    addEffect(pack, "particle 1.mp3", pop);
    addEffect(pack, "particle 2.mp3", celebration);
    addEffect(pack, "pawvella.mp3", jingle);
    addEffect(pack, "paint brush.mp3", brush);
    addEffect(pack, "Nail cutter.mp3", nailCutter);
    addEffect(pack, "tube.mp3", tube);
    addEffect(pack, "plucker.mp3", plucker);
    addEffect(pack, "thorn put in plate.mp3", plate);
    addEffect(pack, "open popUp window.mp3", popupOpen);
    addEffect(pack, "soap rub.mp3", soapLoop);
    addEffect(pack, "water shower.m4a", showerLoop);
    addEffect(pack, "spray.mp3", sprayLoop);
    // The list of scores lives only as long as this loop, so the lambda keeps its own copy of the
    // score. Faults in the music recipe show up here, before any music is rendered.
    for (const Score& score : readScores(pack.recipes()))
        addSound(pack, score.file, [score](const std::filesystem::path&) { return music(score); });
    for (const auto& row : pack.recipes().table("voices.tsv", 2)) {
        // The first field names the file and the second is the sentence to speak. The sentence is
        // copied so the lambda does not depend on the row.
        const std::string text = row.fields[1];
        addSound(pack, row.fields[0],
                 [text](const std::filesystem::path& work) { return voice(text, work); });
    }
}

} // namespace assetgen
