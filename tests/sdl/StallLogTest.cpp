// The main thread's stretches of work between the loop's waits, as the stall log counts them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/sdl/StallLog.h"

namespace {

using platform::sdl::StallLog;
using std::chrono::milliseconds;

TEST(StallLogTest, CountsTheStretchesBetweenWaitsFromTheFirstWaitOn)
{
    StallLog log(true);
    const StallLog::Clock::time_point t0{};
    // Start-up, up to the first wait, is no stretch of the loop.
    log.Waiting(true, t0 + milliseconds(60));
    struct Stretch {
        int woken;
        int waits;
        bool sleep;
        int cpu;  // of the main thread within the stretch
        int preempted;  // times the kernel took the CPU from the thread within it
    };
    const Stretch stretches[] = {
        {100, 102, true, 2, 0},   // a frame drawn, then its refresh
        {118, 123, true, 5, 1},   // exactly the limit: not a stall
        {139, 148, true, 1, 2},   // a stall while animating, spent mostly preempted
        {500, 530, false, 7, 0},  // a long handler of input that then waits for more
        {600, 601, false, 1, 0},
    };
    milliseconds cpu{0};
    long preemptions = 0;
    for (const Stretch& s : stretches) {
        log.Woken(t0 + milliseconds(s.woken), cpu, preemptions);
        cpu += milliseconds(s.cpu);
        preemptions += s.preempted;
        log.Waiting(s.sleep, t0 + milliseconds(s.waits), cpu, preemptions);
    }
    const StallLog::Figures& seen = log.Seen();
    EXPECT_EQ(seen.stretches, 5u);
    EXPECT_EQ(seen.animating, 3u);
    EXPECT_EQ(seen.stalls, 2u);
    EXPECT_EQ(seen.longestAnimating, milliseconds(9));
    EXPECT_EQ(seen.longest, milliseconds(30));
    EXPECT_EQ(seen.mostCpu, milliseconds(7));
    EXPECT_EQ(seen.animatingStalls, 1u);
    EXPECT_EQ(seen.longestAnimatingCpu, milliseconds(1));
    EXPECT_EQ(seen.preemptedStalls, 1u);
    // A second wait without a wake between (nested waits) adds nothing.
    log.Waiting(true, t0 + milliseconds(900));
    EXPECT_EQ(log.Seen().stretches, 5u);

    ::testing::internal::CaptureStderr();
    log.Report(stderr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("9.00 ms while animating (3 stretches, 1 over 5 ms; 1.00 ms of CPU in the longest)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("30.00 ms in all (5 stretches, 2 over 5 ms, 1 of them preempted); at most 7.00 ms of CPU"),
              std::string::npos)
        << said;
}

TEST(StallLogTest, OffUnlessTheEnvironmentAsksAndThenSilent)
{
    struct Case {
        const char* value;  // null: unset
        bool on;
    };
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) {
            setenv(StallLog::kVariable, c.value, 1);
        } else {
            unsetenv(StallLog::kVariable);
        }
        StallLog log = StallLog::FromEnvironment();
        EXPECT_EQ(log.On(), c.on);
        log.Waiting(true);
        log.Woken();
        log.Waiting(true);
        EXPECT_EQ(log.Seen().stretches, c.on ? 1u : 0u);
        ::testing::internal::CaptureStderr();
        log.Report(stderr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr().empty(), !c.on);
    }
    unsetenv(StallLog::kVariable);
}

}  // namespace
