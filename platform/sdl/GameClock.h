// The desktop game's clock: SDL's milliseconds, run a whole number of times faster when the
// environment asks for it (CORVALEN_CLOCK_RATE, a test aid). The real-window suite plays
// timed games against the real program in a fraction of their time that way: the time bar,
// the hint, the animations and the game's own pauses all go faster together, because every
// one of them reads this clock. What is real time stays so: the window's frame pacing, the
// sound device, and the waits of the store.
#pragma once

#include <cstdint>
#include <string>

namespace platform::sdl {

class GameClock {
public:
    static constexpr int kMaxRate = 16;
    static constexpr const char* kRateVariable = "CORVALEN_CLOCK_RATE";

    // The rate a value of CORVALEN_CLOCK_RATE asks for: none (null) is 1, a whole number from
    // 1 to kMaxRate written in decimal digits alone is itself; anything else is 1, with one
    // line in `error` saying so.
    static int ParseRate(const char* text, std::string& error);
    // The clock the environment asks for; a rate it cannot take is told on stderr in one line.
    static GameClock FromEnvironment();

    explicit GameClock(int rate = 1);

    int Rate() const { return m_rate; }
    // The game's milliseconds since SDL started.
    std::uint64_t Now() const;
    // Sleeps `ms` of the game's time.
    void Delay(std::uint32_t ms) const;

    // The game's time that `realMs` real milliseconds make.
    std::uint64_t GameMs(std::uint64_t realMs) const { return realMs * static_cast<std::uint64_t>(m_rate); }
    // The real milliseconds that `ms` of the game's time take, rounded up: a wait for a
    // timer never ends before the timer is due.
    std::uint32_t RealMs(std::uint32_t ms) const;

private:
    int m_rate;
};

}  // namespace platform::sdl
