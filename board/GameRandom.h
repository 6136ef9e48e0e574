// The game's random numbers: the sequence that the GNU C library's rand() gives after
// srand(seed), computed here so that every build of the game (the desktop one, the web one)
// deals the same boards from the same seed, whatever C library it links.
#pragma once

#include <array>
#include <cstdint>

class GameRandom {
public:
    // The largest value Next gives, as RAND_MAX on that library.
    static constexpr int kMax = 2147483647;

    explicit GameRandom(std::uint32_t seed = 1) { Seed(seed); }

    // As srand(seed): the same seed gives the same sequence again.
    void Seed(std::uint32_t seed);
    // As rand(): 0 to kMax.
    int Next();

private:
    // The additive feedback generator of degree 31 and separation 3 behind that rand().
    static constexpr std::size_t kDegree = 31;
    static constexpr std::size_t kSeparation = 3;
    std::array<std::uint32_t, kDegree> m_state{};
    std::size_t m_front = kSeparation;
    std::size_t m_rear = 0;
};
