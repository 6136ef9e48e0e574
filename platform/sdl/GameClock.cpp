/*
 * Runs a clock at a whole multiple of SDL's: times read are multiplied by the rate, and waits are
 * divided by it. A setting that cannot be used costs one line on stderr and leaves the rate at 1.
 */
#include "platform/sdl/GameClock.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/Store.h"

namespace platform::sdl {

// A good value leaves `error` untouched, so the caller passes it in empty.
int GameClock::ParseRate(const char* text, std::string& error)
{
    if (text == nullptr) return 1;
    const std::string_view value(text);
    bool digits = !value.empty();
    int rate = 0;
    for (const char c : value) {
        digits = digits && c >= '0' && c <= '9';
        if (!digits) break;
        // Past the largest rate no further digit can bring it back: no overflow either.
        rate = std::min(rate * 10 + (c - '0'), kMaxRate + 1);
    }
    if (digits && rate >= 1 && rate <= kMaxRate) return rate;
    error = std::string(kRateVariable) + "=\"" + PrintableInLine(value) + "\" is not a whole number from 1 to " +
            std::to_string(kMaxRate) + "; the game's clock runs at its normal rate";
    return 1;
}

GameClock GameClock::FromEnvironment()
{
    std::string error;
    const int rate = ParseRate(SDL_getenv(kRateVariable), error);
    if (!error.empty()) std::fprintf(stderr, "corvalen: %s\n", error.c_str());
    return GameClock(rate);
}

// The clamp keeps RealMs from dividing by zero.
GameClock::GameClock(int rate) : m_rate(rate < 1 ? 1 : rate > kMaxRate ? kMaxRate : rate) {}

std::uint64_t GameClock::Now() const { return GameMs(SDL_GetTicks64()); }

void GameClock::Delay(std::uint32_t ms) const { SDL_Delay(RealMs(ms)); }

std::uint32_t GameClock::RealMs(std::uint32_t ms) const
{
    const auto rate = static_cast<std::uint32_t>(m_rate);
    // At rate 16, 100 ms becomes 6 + 1 = 7.
    return ms / rate + (ms % rate != 0 ? 1 : 0);
}

}  // namespace platform::sdl
