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
        int blocked;    // times the thread gave the CPU up to wait within it
    };
    const Stretch stretches[] = {
        {100, 102, true, 2, 0, 3},   // a frame drawn, then its refresh
        {118, 123, true, 5, 1, 0},   // exactly the limit: not a stall
        {139, 148, true, 1, 2, 0},   // a stall while animating, spent mostly preempted
        {500, 530, false, 7, 0, 4},  // a long handler of input, waiting on the disk, then on input
        {600, 601, false, 1, 0, 0},
    };
    milliseconds cpu{0};
    StallLog::Switches switches;
    for (const Stretch& s : stretches) {
        log.Woken(t0 + milliseconds(s.woken), cpu, switches);
        cpu += milliseconds(s.cpu);
        switches.preempted += s.preempted;
        switches.blocked += s.blocked;
        log.Waiting(s.sleep, t0 + milliseconds(s.waits), cpu, switches);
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
    EXPECT_EQ(seen.blockedStalls, 1u);
    // A second wait without a wake between (nested waits) adds nothing.
    log.Waiting(true, t0 + milliseconds(900));
    EXPECT_EQ(log.Seen().stretches, 5u);

    ::testing::internal::CaptureStderr();
    log.Report(stderr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("9.00 ms while animating (3 stretches, 1 over 5 ms; 1.00 ms of CPU in the longest)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("30.00 ms in all (5 stretches, 2 over 5 ms, 1 of them preempted, 1 blocked); at most 7.00 ms of CPU"),
              std::string::npos)
        << said;
}

TEST(StallLogTest, OffUnlessTheEnvironmentAsksAndThenSilent)
{
    struct Case {
        const char* value;  // null: unset
        bool on;
    };
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"1", true}, Case{"each", true}}) {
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

TEST(StallLogTest, EachStallIsSaidAsItEndsOnlyWhenAskedFor)
{
    const StallLog::Clock::time_point t0{std::chrono::seconds(44199)};
    for (const bool each : {false, true}) {
        SCOPED_TRACE(each ? "each" : "at the end only");
        StallLog log(true, each);
        log.Waiting(true, t0);
        ::testing::internal::CaptureStderr();
        log.Woken(t0 + milliseconds(1), milliseconds(0), {0, 0});
        log.Waiting(true, t0 + milliseconds(4), milliseconds(3), {0, 0});  // no stall
        log.Woken(t0 + milliseconds(20), milliseconds(3), {0, 0});
        log.Waiting(true, t0 + milliseconds(26), milliseconds(4), {1, 25});
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (!each) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(said,
                  "corvalen: main thread: a stall of 6.00 ms while animating, from 44199.020000 to 44199.026000 s, "
                  "1.00 ms of CPU, preempted 1 times, blocked 25 times\n");
    }
}

}  // namespace
