#include "platform/sdl/StallLog.h"

#include <algorithm>
#include <cstdlib>

namespace platform::sdl {

StallLog StallLog::FromEnvironment()
{
    const char* value = std::getenv(kVariable);
    return StallLog(value != nullptr && *value != '\0');
}

void StallLog::Waiting(bool sleep, Clock::time_point now)
{
    if (!m_on || !m_awake) return;
    const Clock::duration stretch = now - *m_awake;
    m_awake.reset();
    ++m_figures.stretches;
    if (stretch > kStall) ++m_figures.stalls;
    m_figures.longest = std::max(m_figures.longest, stretch);
    if (sleep) {
        ++m_figures.animating;
        m_figures.longestAnimating = std::max(m_figures.longestAnimating, stretch);
    }
}

void StallLog::Woken(Clock::time_point now)
{
    if (m_on) m_awake = now;
}

void StallLog::Report(std::FILE* to) const
{
    if (!m_on) return;
    using Ms = std::chrono::duration<double, std::milli>;
    std::fprintf(to,
                 "corvalen: main thread: longest stretch between waits %.2f ms while animating (%llu stretches), "
                 "%.2f ms in all (%llu stretches, %llu over %lld ms)\n",
                 Ms(m_figures.longestAnimating).count(), static_cast<unsigned long long>(m_figures.animating),
                 Ms(m_figures.longest).count(), static_cast<unsigned long long>(m_figures.stretches),
                 static_cast<unsigned long long>(m_figures.stalls), static_cast<long long>(kStall.count()));
}

}  // namespace platform::sdl
