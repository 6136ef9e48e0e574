// One running explosion, centred on a cleared cell, and the frames it plays.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/CGapiSurface.h"

// The explosion frames in playing order; loaded by the window at its first paint.
extern std::vector<CGapiSurface> g_explosionFrames;
inline constexpr std::uint32_t kExplosionFrames = 11;

class Explosion {
public:
    Explosion(std::int32_t centreX, std::int32_t centreY) : m_centreX(centreX), m_centreY(centreY) {}

    std::uint32_t m_frame = 0;
    std::int32_t m_centreX = 0;
    std::int32_t m_centreY = 0;
};
