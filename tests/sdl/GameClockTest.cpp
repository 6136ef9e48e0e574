// The desktop clock and its rate: what CORVALEN_CLOCK_RATE may say, the rounding between the
// game's time and real time, and a backend that runs on the rate the environment asks for.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/sdl/GameClock.h"
#include "platform/sdl/SdlBackend.h"

namespace {

using platform::sdl::GameClock;
using platform::sdl::SdlBackend;

struct RateCase {
    const char* text;
    int rate;
    bool error;
};

TEST(GameClockRate, TakesWholeNumbersFromOneToSixteenAndNothingElse)
{
    const RateCase cases[] = {
        {nullptr, 1, false}, {"1", 1, false},   {"4", 4, false},    {"16", 16, false}, {"016", 16, false},
        {"", 1, true},       {"0", 1, true},    {"17", 1, true},    {"160", 1, true},  {"-4", 1, true},
        {"+4", 1, true},     {" 4", 1, true},   {"4 ", 1, true},    {"4x", 1, true},   {"2.5", 1, true},
        {"0x4", 1, true},    {"1e1", 1, true},  {"99999999999999999999", 1, true},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
        std::string error;
        EXPECT_EQ(GameClock::ParseRate(c.text, error), c.rate);
        EXPECT_EQ(!error.empty(), c.error) << error;
    }
}

TEST(GameClockRate, AValueItCannotTakeIsNamedInOneLine)
{
    std::string error;
    GameClock::ParseRate("8\n9", error);
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("CORVALEN_CLOCK_RATE=\"8\\x0A9\""), std::string::npos) << error;
    EXPECT_NE(error.find("1 to 16"), std::string::npos) << error;
}

TEST(GameClockRate, ARateOutsideTheRangeGivenDirectlyIsHeldToIt)
{
    EXPECT_EQ(GameClock(0).Rate(), 1);
    EXPECT_EQ(GameClock(-3).Rate(), 1);
    EXPECT_EQ(GameClock(17).Rate(), GameClock::kMaxRate);
}

struct WaitCase {
    int rate;
    std::uint32_t gameMs;
    std::uint32_t realMs;
};

TEST(GameClockWait, RealWaitsAreTheGamesTimeByTheRateRoundedUp)
{
    constexpr std::uint32_t kLongest = std::numeric_limits<std::uint32_t>::max();
    const WaitCase cases[] = {
        {1, 0, 0},        {1, 1, 1},          {1, 1500, 1500},   {4, 0, 0},
        {4, 1, 1},        {4, 4, 1},          {4, 5, 2},         {4, 1500, 375},
        {16, 15, 1},      {16, 30000, 1875},  {16, 30001, 1876}, {3, kLongest, kLongest / 3},
        {16, kLongest, kLongest / 16 + 1},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", " + std::to_string(c.gameMs) + " ms");
        const GameClock clock(c.rate);
        EXPECT_EQ(clock.RealMs(c.gameMs), c.realMs);
        // Never short: a timer waited for is due when the wait ends.
        EXPECT_GE(clock.GameMs(clock.RealMs(c.gameMs)), c.gameMs);
    }
}

// The backend on SDL's dummy drivers, with CORVALEN_CLOCK_RATE set while it is made.
class FastClockBackend : public ::testing::Test {
protected:
    static constexpr int kRate = 16;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("CORVALEN_CLOCK_RATE", std::to_string(kRate).c_str(), 1);
        std::string error;
        m_backend = SdlBackend::Create(error);
        unsetenv("CORVALEN_CLOCK_RATE");
        ASSERT_NE(m_backend, nullptr) << error;
        while (m_backend->WaitMessage(0)) {
        }
    }

    std::unique_ptr<SdlBackend> m_backend;
};

TEST_F(FastClockBackend, TickCountRunsByTheRate)
{
    ASSERT_EQ(m_backend->Clock().Rate(), kRate);
    using Clock = std::chrono::steady_clock;
    const auto outerStart = Clock::now();
    const std::uint32_t before = m_backend->TickCount();
    const auto innerStart = Clock::now();
    SDL_Delay(50);
    const auto innerEnd = Clock::now();
    const std::uint32_t after = m_backend->TickCount();
    const auto outerEnd = Clock::now();
    // Between the two readings went at least the inner real span and at most the outer one,
    // each give or take the millisecond that SDL's ticks count in.
    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    EXPECT_GE(static_cast<long long>(after - before), kRate * (ms(innerEnd - innerStart) - 1));
    EXPECT_LE(static_cast<long long>(after - before), kRate * (ms(outerEnd - outerStart) + 2));
}

// The two ways the game waits: a sleep, and a wait for input bounded by its next timer.
struct GameWait {
    const char* name;
    void (*wait)(SdlBackend& backend, std::uint32_t ms);
};

TEST_F(FastClockBackend, SleepAndTheTimeoutOfAWaitForInputTakeTheGamesTime)
{
    constexpr std::uint32_t kGameMs = 1600;  // 100 ms of real time at the rate
    const GameWait waits[] = {
        {"Sleep", [](SdlBackend& backend, std::uint32_t ms) { backend.Sleep(ms); }},
        {"WaitMessage", [](SdlBackend& backend, std::uint32_t ms) { EXPECT_FALSE(backend.WaitMessage(ms)); }},
    };
    for (const GameWait& w : waits) {
        SCOPED_TRACE(w.name);
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t before = m_backend->TickCount();
        w.wait(*m_backend, kGameMs);
        const std::uint32_t gone = m_backend->TickCount() - before;
        const auto real = std::chrono::steady_clock::now() - start;
        EXPECT_GE(gone, kGameMs) << "the wait ended before its time on the game's clock";
        // SDL's ticks read a millisecond high for part of every second (while the clock's
        // nanoseconds trail those of SDL's start, their negative difference is rounded toward
        // zero, that is up), so a span of ticks can be up to 2 ms longer than the real span:
        // the real wait is over 98 ms, not 99.
        EXPECT_GT(real, std::chrono::milliseconds(kGameMs / kRate) - std::chrono::milliseconds(2));
        // A wait that ignored the rate would take all of 1.6 s (give or take SDL's millisecond).
        EXPECT_LT(real, std::chrono::milliseconds(kGameMs / 2)) << "the wait took real time, not the game's";
    }
}

}  // namespace
