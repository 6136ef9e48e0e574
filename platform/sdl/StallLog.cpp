/*
 * Measures how long a thread runs between two waits, and how much of that time it had the CPU.
 * Woken stores the time, CPU time and switch counts at the start of a stretch; Waiting subtracts
 * them from its own readings and folds the differences into running figures, which Report prints.
 * Callers pass the readings in, so both calls need values taken on the same thread.
 */
#include "platform/sdl/StallLog.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {

StallLog StallLog::FromEnvironment()
{
    // An empty variable counts as unset; the value "each" makes both arguments true.
    const char* value = std::getenv(kVariable);
    return StallLog(value != nullptr && *value != '\0', value != nullptr && std::strcmp(value, "each") == 0);
}

StallLog::Clock::duration StallLog::ThreadCpu()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(cpu.tv_sec) +
                                                       std::chrono::nanoseconds(cpu.tv_nsec));
}

StallLog::Switches StallLog::ThreadSwitches()
{
    rusage usage{};
    // A failed query yields zero counts instead of stopping the measurement.
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return {};
    return {usage.ru_nivcsw, usage.ru_nvcsw};
}

// Closes the stretch that Woken opened. Woken at 100 ms with 40 ms of CPU and waiting at 130 ms
// with 45 ms gives a stretch of 30 ms, of which 5 ms were worked.
void StallLog::Waiting(bool sleep, Clock::time_point now, Clock::duration cpu, Switches switches)
{
    // Without a Woken since the last call there is no start to measure from, so a repeated wait
    // adds nothing.
    if (!m_on || !m_awake) return;
    const Clock::duration stretch = now - *m_awake;
    const Clock::duration worked = cpu - m_awakeCpu;
    const long preempted = switches.preempted - m_awakeSwitches.preempted;
    const long blocked = switches.blocked - m_awakeSwitches.blocked;
    // Copied before the reset, because the line for a single stall still prints it.
    const Clock::time_point began = *m_awake;
    m_awake.reset();
    m_figures.mostCpu = std::max(m_figures.mostCpu, worked);
    ++m_figures.stretches;
    const bool stall = stretch > kStall;
    if (stall) {
        ++m_figures.stalls;
        // Counts stalls, not switches: one stall preempted five times adds 1, and may count as
        // blocked too.
        if (preempted != 0) ++m_figures.preemptedStalls;
        if (blocked != 0) ++m_figures.blockedStalls;
        if (m_each) {
            using Ms = std::chrono::duration<double, std::milli>;
            using Seconds = std::chrono::duration<double>;
            std::fprintf(stderr,
                         "corvalen: main thread: a stall of %.2f ms%s, from %.6f to %.6f s, %.2f ms of CPU, "
                         "preempted %ld times, blocked %ld times\n",
                         Ms(stretch).count(), sleep ? " while animating" : "",
                         Seconds(began.time_since_epoch()).count(), Seconds(now.time_since_epoch()).count(),
                         Ms(worked).count(), preempted, blocked);
        }
    }
    m_figures.longest = std::max(m_figures.longest, stretch);
    if (sleep) {
        ++m_figures.animating;
        if (stall) ++m_figures.animatingStalls;
        if (stretch > m_figures.longestAnimating) {
            m_figures.longestAnimating = stretch;
            // Belongs to the longest animating stretch, so it can be lower than mostCpu.
            m_figures.longestAnimatingCpu = worked;
        }
    }
}

void StallLog::Woken(Clock::time_point now, Clock::duration cpu, Switches switches)
{
    if (!m_on) return;
    // A second wake without a wait between them restarts the stretch, dropping the earlier start.
    m_awake = now;
    m_awakeCpu = cpu;
    m_awakeSwitches = switches;
}

void StallLog::Report(std::FILE* to) const
{
    if (!m_on) return;
    using Ms = std::chrono::duration<double, std::milli>;
    std::fprintf(to,
                 "corvalen: main thread: longest stretch between waits %.2f ms while animating (%llu stretches, "
                 "%llu over %lld ms; %.2f ms of CPU in the longest), %.2f ms in all (%llu stretches, %llu over %lld "
                 "ms, %llu of them preempted, %llu blocked); at most %.2f ms of CPU in one stretch\n",
                 Ms(m_figures.longestAnimating).count(), static_cast<unsigned long long>(m_figures.animating),
                 static_cast<unsigned long long>(m_figures.animatingStalls), static_cast<long long>(kStall.count()),
                 Ms(m_figures.longestAnimatingCpu).count(), Ms(m_figures.longest).count(),
                 static_cast<unsigned long long>(m_figures.stretches), static_cast<unsigned long long>(m_figures.stalls),
                 static_cast<long long>(kStall.count()), static_cast<unsigned long long>(m_figures.preemptedStalls),
                 static_cast<unsigned long long>(m_figures.blockedStalls), Ms(m_figures.mostCpu).count());
}

}  // namespace platform::sdl
