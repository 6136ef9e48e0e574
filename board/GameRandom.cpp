#include "board/GameRandom.h"

void GameRandom::Seed(std::uint32_t seed)
{
    // The library takes a seed of 0 as 1, and fills the table with a multiplicative
    // congruential sequence (Park and Miller's, by Schrage's method) in signed 32 bits.
    std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
    m_state[0] = static_cast<std::uint32_t>(word);
    for (std::size_t i = 1; i < kDegree; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        std::int64_t next = 16807 * lo - 2836 * hi;
        if (next < 0) next += 2147483647;
        word = static_cast<std::int32_t>(next);
        m_state[i] = static_cast<std::uint32_t>(word);
    }
    m_front = kSeparation;
    m_rear = 0;
    // The first 310 values are thrown away, as the library does, to stir the table.
    for (int i = 0; i < 10 * static_cast<int>(kDegree); ++i) Next();
}

int GameRandom::Next()
{
    m_state[m_front] += m_state[m_rear];
    const std::uint32_t value = m_state[m_front];
    m_front = (m_front + 1) % kDegree;
    m_rear = (m_rear + 1) % kDegree;
    return static_cast<int>(value >> 1);
}
