// The game's six sound effects, synthesised, and their WAVE files (mono, 16-bit PCM, 22050 Hz).
#pragma once

#include <filesystem>
#include <vector>

constexpr int kSampleRate = 22050;

struct SoundEffect {
    unsigned id;
    const char* name;
    double seconds;
    std::vector<float> samples;  // -1..1, normalised, faded at both ends
};

std::vector<SoundEffect> SynthesiseSounds();
void WriteWave(const std::filesystem::path& path, const std::vector<float>& samples);
