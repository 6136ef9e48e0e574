// Synthesis of the sound effects: additive tones, filtered noise and envelopes.
#include "SoundSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source (xorshift), so the sounds are the same on every run.
class Noise {
public:
    // The seed must not be zero: the shifts and xors turn zero into zero, and Next would then
    // return -1 for good.
    explicit Noise(std::uint32_t seed) : m_state(seed) {}
    float Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Maps the low 24 bits to about -1..1: 0 gives -1, and 0xFFFFFF divided by 0x7FFFFF is
        // about 2, which gives about 1.
        return static_cast<float>(m_state & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
    }

private:
    std::uint32_t m_state;
};

// One-pole low-pass filter.
class LowPass {
public:
    // The output carries over from call to call, so each signal or filter stage needs its own
    // instance, fed in sample order. The cutoff is taken anew per sample, which lets Explosion
    // sweep it.
    float Run(float x, float cutoff)
    {
        // The share of the gap to the input that one sample closes: a cutoff of 2500 Hz gives
        // about 0.51, 120 Hz only about 0.03.
        float a = 1.0f - static_cast<float>(std::exp(-2.0 * kPi * cutoff / kSampleRate));
        m_y += a * (x - m_y);
        return m_y;
    }

private:
    float m_y = 0.0f;
};

std::vector<float> Buffer(double seconds)
{
    // Rounds instead of truncating, so a product that lands just under a whole number keeps its
    // last sample: 0.18 s gives 3969.
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f);
}

double Time(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// A note with a few harmonics, an attack and an exponential decay, added into `out`.
void AddNote(std::vector<float>& out, double start, double length, double freq, double gain, double decay,
             const std::vector<double>& harmonics, double vibrato = 0.0)
{
    auto first = static_cast<std::size_t>(std::max(0.0, start) * kSampleRate);
    // A note that runs past the buffer is cut there, so AddNote does not lengthen the sound.
    auto last = std::min(out.size(), static_cast<std::size_t>((start + length) * kSampleRate));
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        double t = Time(i) - start;
        // The vibrato swings 5.5 times a second and grows to full depth over the first quarter
        // second. At 0.004 a note of 523.25 Hz moves about 2 Hz either way.
        double f = freq * (1.0 + vibrato * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t * 4.0));
        // The phase is summed step by step because f changes; computing it as f times t would
        // distort the pitch as the vibrato moves.
        phase += 2.0 * kPi * f / kSampleRate;
        double v = 0.0;
        // Entry h is the strength of the multiple h + 1, so {1.0, 0.0, 0.3} sounds the base and
        // its third harmonic. Multiples above half the sample rate would fold back as false tones;
        // 1046.5 Hz with six entries reaches 6279 Hz, below 11025.
        for (std::size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        double attack = std::min(1.0, t / 0.008);
        double release = std::min(1.0, (length - t) / 0.03);
        // Adds to what is there, so notes can overlap and the sum may pass 1 until Finish scales
        // it. After `decay` seconds the exponential is down to about 37%.
        out[i] += static_cast<float>(gain * v * attack * release * std::exp(-t / decay));
    }
}

// Runs last in each sound, once everything is mixed. It scales the loudest sample to `peak`, then
// fades, so a peak inside a fade ends up lower.
void Finish(std::vector<float>& s, double fadeIn, double fadeOut, float peak = 0.85f)
{
    float maxAbs = 0.0f;
    for (float v : s) maxAbs = std::max(maxAbs, std::fabs(v));
    // A silent buffer is left alone, as scaling it would divide by zero.
    if (maxAbs > 0.0f)
        for (float& v : s) v *= peak / maxAbs;
    auto in = static_cast<std::size_t>(fadeIn * kSampleRate);
    auto out = static_cast<std::size_t>(fadeOut * kSampleRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double g = 1.0;
        // A quarter sine from 0 towards 1. With a fade of 0.001 s `in` is 22, and sample 11 gets
        // about 0.71.
        if (i < in) g = std::sin(0.5 * kPi * static_cast<double>(i) / static_cast<double>(in));
        std::size_t fromEnd = s.size() - 1 - i;
        // The last sample has distance 0 and so becomes exactly 0, which avoids a click at the
        // end. Where both fades overlap their gains multiply.
        if (fromEnd < out) g *= std::sin(0.5 * kPi * static_cast<double>(fromEnd) / static_cast<double>(out));
        s[i] = static_cast<float>(s[i] * g);
    }
}

// A dry tick of stone on stone: a filtered noise burst over a short high ping.
std::vector<float> Click()
{
    auto s = Buffer(0.18);
    Noise noise(209);
    LowPass lp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.Next();
        // Taking the low-passed signal away from the noise leaves its high part.
        float hp = n - lp.Run(n, 2500.0f);
        s[i] = static_cast<float>(hp * std::exp(-t / 0.006) * 0.8);
    }
    // The notes must come after the loop, which assigns its samples and would overwrite them.
    AddNote(s, 0.0, 0.18, 1760.0, 0.5, 0.018, {1.0, 0.0, 0.3});
    AddNote(s, 0.0, 0.18, 620.0, 0.35, 0.03, {1.0, 0.2});
    Finish(s, 0.001, 0.02, 0.7f);
    return s;
}

// A bright rising arpeggio into a held major chord.
std::vector<float> Bonus()
{
    auto s = Buffer(1.25);
    const std::vector<double> brass{1.0, 0.55, 0.35, 0.2, 0.12, 0.06};
    const double notes[] = {523.25, 659.26, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) AddNote(s, 0.09 * k, 0.2, notes[k], 0.5, 0.25, brass);
    // The chord falls on the next step of the arpeggio, 4 times 0.09 s, while the fourth note
    // still sounds until 0.47 s.
    double chord = 0.36;
    AddNote(s, chord, 1.25 - chord, 523.25, 0.32, 0.55, brass, 0.004);
    AddNote(s, chord, 1.25 - chord, 659.26, 0.28, 0.55, brass, 0.004);
    AddNote(s, chord, 1.25 - chord, 783.99, 0.28, 0.55, brass, 0.004);
    AddNote(s, chord, 1.25 - chord, 1046.5, 0.3, 0.5, {1.0, 0.3, 0.1}, 0.005);
    // Sparkle: quick high blips over the chord.
    const double sparkle[] = {2093.0, 2637.0, 3136.0, 2637.0, 3520.0, 4186.0};
    for (int k = 0; k < 6; ++k) AddNote(s, chord + 0.07 * k, 0.12, sparkle[k], 0.08, 0.04, {1.0});
    Finish(s, 0.003, 0.15);
    return s;
}

// A falling closing phrase that settles on a low chord.
std::vector<float> GameOver()
{
    auto s = Buffer(2.9);
    const std::vector<double> soft{1.0, 0.35, 0.15, 0.05};
    const double notes[] = {783.99, 698.46, 622.25, 587.33, 523.25};
    for (int k = 0; k < 5; ++k) AddNote(s, 0.28 * k, 0.5, notes[k], 0.45, 0.35, soft, 0.003);
    // Where a sixth note would start, at 1.4 s; the fifth lasts until 1.62 s and so blends into
    // the chord.
    double end = 0.28 * 5;
    AddNote(s, end, 2.9 - end, 261.63, 0.35, 0.7, soft, 0.004);
    AddNote(s, end, 2.9 - end, 311.13, 0.28, 0.7, soft, 0.004);
    AddNote(s, end, 2.9 - end, 392.0, 0.25, 0.7, soft, 0.004);
    AddNote(s, end, 2.9 - end, 130.81, 0.3, 0.9, {1.0, 0.2}, 0.0);
    Finish(s, 0.005, 0.4);
    return s;
}

// A soft thud: a low tone that drops in pitch, with a little muffled noise.
std::vector<float> Landing()
{
    auto s = Buffer(0.08);
    Noise noise(199);
    LowPass lp;
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        // Starts at 210 Hz and sinks towards 90; after 12 ms it is near 134 Hz.
        double f = 90.0 + 120.0 * std::exp(-t / 0.012);
        phase += 2.0 * kPi * f / kSampleRate;
        double body = std::sin(phase) * std::exp(-t / 0.025);
        double thump = lp.Run(noise.Next(), 600.0f) * std::exp(-t / 0.01) * 2.0;
        s[i] = static_cast<float>(body + thump);
    }
    Finish(s, 0.001, 0.015, 0.6f);
    return s;
}

// A burst of noise whose brightness and loudness decay, over a low rumble.
std::vector<float> Explosion()
{
    auto s = Buffer(1.2);
    Noise noise(206);
    LowPass lp1, lp2, rumble;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.Next();
        auto cutoff = static_cast<float>(300.0 + 5000.0 * std::exp(-t / 0.12));
        // Two filters in series cut the highs more steeply than one, and each keeps its own state.
        float v = lp2.Run(lp1.Run(n, cutoff), cutoff);
        float low = rumble.Run(n, 120.0f) * 3.0f;
        double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.28);
        s[i] = static_cast<float>((v * 1.6 + low) * env);
    }
    AddNote(s, 0.0, 1.2, 55.0, 0.25, 0.3, {1.0, 0.5});
    Finish(s, 0.002, 0.3);
    return s;
}

// Two short falling square-ish tones: "no".
std::vector<float> SwapBack()
{
    auto s = Buffer(0.23);
    // Odd harmonics at roughly 1/n, the start of a square wave's series.
    const std::vector<double> reed{1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14};
    AddNote(s, 0.0, 0.1, 440.0, 0.5, 0.15, reed);
    AddNote(s, 0.11, 0.12, 311.13, 0.5, 0.15, reed);
    Finish(s, 0.002, 0.03, 0.6f);
    return s;
}

}  // namespace

std::vector<SoundEffect> SynthesiseSounds()
{
    // The lengths repeat what each function passes to Buffer and nothing compares them, so change
    // both together. The id and name also form the file name in main, such as 209_click.wav.
    return {
        {209, "click", 0.18, Click()},        {208, "bonus", 1.25, Bonus()},
        {207, "game_over", 2.9, GameOver()},  {199, "landing", 0.08, Landing()},
        {206, "explosion", 1.2, Explosion()}, {210, "swap_back", 0.23, SwapBack()},
    };
}

void WriteWave(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    // A PEAK chunk holds a time stamp, which would make the files differ from run to run.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    std::vector<short> pcm(samples.size());
    // Clamps before scaling so that the result fits a short; 0.85 becomes 27852.
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closed before the count is checked, so the throw below does not leave the file open.
    sf_close(file);
    if (written != static_cast<sf_count_t>(pcm.size())) throw std::runtime_error("short write " + path.string());
}
