// Colours of the art generator: floating-point sRGB triples and the few operations on them.
#pragma once

#include <algorithm>
#include <cstdint>

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// 0xRRGGBB as written in colour pickers (not the game's 0x00BBGGRR).
constexpr Rgb Hex(std::uint32_t rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

inline Rgb Clamped(Rgb c)
{
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}

// Brighter (k > 1) or darker (k < 1) shade of the same hue.
inline Rgb Shade(Rgb c, float k) { return Clamped(c * k); }

inline float Smoothstep(float e0, float e1, float x)
{
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A colour ramp: stops at positions 0..1 in increasing order.
struct RampStop {
    float at;
    Rgb colour;
};

template <std::size_t N>
Rgb Ramp(const RampStop (&stops)[N], float t)
{
    if (t <= stops[0].at) return stops[0].colour;
    for (std::size_t i = 1; i < N; ++i) {
        if (t <= stops[i].at) {
            float k = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return Mix(stops[i - 1].colour, stops[i].colour, k);
        }
    }
    return stops[N - 1].colour;
}
