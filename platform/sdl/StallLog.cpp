#include "platform/sdl/StallLog.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>

namespace platform::sdl {

StallLog StallLog::FromEnvironment()
{
    const char* value = std::getenv(kVariable);
    return StallLog(value != nullptr && *value != '\0');
}

StallLog::Clock::duration StallLog::ThreadCpu()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(cpu.tv_sec) +
                                                       std::chrono::nanoseconds(cpu.tv_nsec));
}

long StallLog::ThreadPreemptions()
{
    rusage usage{};
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nivcsw : 0;
}

void StallLog::Waiting(bool sleep, Clock::time_point now, Clock::duration cpu, long preemptions)
{
    if (!m_on || !m_awake) return;
    const Clock::duration stretch = now - *m_awake;
    const Clock::duration worked = cpu - m_awakeCpu;
    m_awake.reset();
    m_figures.mostCpu = std::max(m_figures.mostCpu, worked);
    ++m_figures.stretches;
    const bool stall = stretch > kStall;
    if (stall) {
        ++m_figures.stalls;
        if (preemptions != m_awakePreemptions) ++m_figures.preemptedStalls;
    }
    m_figures.longest = std::max(m_figures.longest, stretch);
    if (sleep) {
        ++m_figures.animating;
        if (stall) ++m_figures.animatingStalls;
        if (stretch > m_figures.longestAnimating) {
            m_figures.longestAnimating = stretch;
            m_figures.longestAnimatingCpu = worked;
        }
    }
}

void StallLog::Woken(Clock::time_point now, Clock::duration cpu, long preemptions)
{
    if (!m_on) return;
    m_awake = now;
    m_awakeCpu = cpu;
    m_awakePreemptions = preemptions;
}

void StallLog::Report(std::FILE* to) const
{
    if (!m_on) return;
    using Ms = std::chrono::duration<double, std::milli>;
    std::fprintf(to,
                 "corvalen: main thread: longest stretch between waits %.2f ms while animating (%llu stretches, "
                 "%llu over %lld ms; %.2f ms of CPU in the longest), %.2f ms in all (%llu stretches, %llu over %lld "
                 "ms, %llu of them preempted); at most %.2f ms of CPU in one stretch\n",
                 Ms(m_figures.longestAnimating).count(), static_cast<unsigned long long>(m_figures.animating),
                 static_cast<unsigned long long>(m_figures.animatingStalls), static_cast<long long>(kStall.count()),
                 Ms(m_figures.longestAnimatingCpu).count(), Ms(m_figures.longest).count(),
                 static_cast<unsigned long long>(m_figures.stretches), static_cast<unsigned long long>(m_figures.stalls),
                 static_cast<long long>(kStall.count()), static_cast<unsigned long long>(m_figures.preemptedStalls),
                 Ms(m_figures.mostCpu).count());
}

}  // namespace platform::sdl
