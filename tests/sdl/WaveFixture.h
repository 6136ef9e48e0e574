// RIFF/WAVE files built in memory for the sound tests.
#pragma once

#include <cstdint>
#include <vector>

namespace sdltest {

// `frames` frames of 16-bit PCM at `rate` Hz on `channels` channels, a quiet square wave.
inline std::vector<unsigned char> MakeWave(std::uint32_t frames, std::uint32_t rate = 22050,
                                           std::uint16_t channels = 1)
{
    std::vector<unsigned char> bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(t[i]));
    };
    const std::uint32_t blockAlign = 2u * channels;
    const std::uint32_t dataSize = frames * blockAlign;
    bytes.reserve(44 + dataSize);
    tag("RIFF");
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(channels);
    put32(rate);
    put32(rate * blockAlign);
    put16(static_cast<std::uint16_t>(blockAlign));
    put16(16);  // bits per sample
    tag("data");
    put32(dataSize);
    for (std::uint32_t i = 0; i < frames * channels; ++i) put16((i / 25) % 2 ? 0x0800 : 0xF800);
    return bytes;
}

}  // namespace sdltest
