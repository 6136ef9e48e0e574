// One running explosion, centred on a cleared cell, and the frame it has reached.
#pragma once

#include <cstdint>

// How many frames an explosion plays (the renderer holds their pictures).
inline constexpr std::uint32_t kExplosionFrames = 11;

class Explosion {
public:
    Explosion(std::int32_t centreX, std::int32_t centreY) : m_centreX(centreX), m_centreY(centreY) {}

    std::uint32_t m_frame = 0;
    std::int32_t m_centreX = 0;
    std::int32_t m_centreY = 0;
};
