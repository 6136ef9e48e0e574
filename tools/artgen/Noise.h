// Deterministic value noise for stone grain and fire, the same on every run and machine.
#pragma once

#include <cmath>
#include <cstdint>

// Produces repeatable noise from integer hashing, with no stored state: the same coordinates and
// seed give the same value. HashInt scrambles a lattice point, Hash01 scales it to 0..1,
// ValueNoise blends the four surrounding points, and Fbm sums ever finer layers.
inline std::uint32_t HashInt(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 0..1 per lattice point.
inline float Hash01(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // A float holds 24 bits exactly, so both 0 and 1 can occur.
    return static_cast<float>(HashInt(x, y, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise, 0..1.
inline float ValueNoise(float x, float y, std::uint32_t seed)
{
    float fx = std::floor(x);
    float fy = std::floor(y);
    auto ix = static_cast<std::int32_t>(fx);
    auto iy = static_cast<std::int32_t>(fy);
    float tx = x - fx;
    float ty = y - fy;
    // Eases the weight so the slope is zero at lattice points, hiding creases between cells.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Fractal sum of `octaves` noises, 0..1.
inline float Fbm(float x, float y, std::uint32_t seed, int octaves = 4)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 101u) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Four octaves weigh 0.9375 together, and dividing restores 0..1; octaves must be at least 1.
    return sum / norm;
}
