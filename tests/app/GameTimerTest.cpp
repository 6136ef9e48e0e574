/*
 * Runs CallbackTimer on the headless backend's virtual clock, so due times are exact and no test
 * waits in real time. The fixture puts the clock at 1000; a test then starts timers with a period
 * of 100 and moves time on through DispatchAt, which returns how many firings took place.
 * Callbacks land in a Probe, whose recorded calls show which owner was reached and with what
 * arguments. One test bypasses the clock and calls TimerProc directly with chosen ids.
 */
#include "app/GameTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/headless/HeadlessBackend.h"

namespace {

// Keeps the arguments of each callback in order of arrival. Timers hold its address, so tests
// declare it before them: locals are destroyed in reverse order, and the probe outlives its
// timers.
struct Probe {
    struct Call {
        platform::WindowHandle window;
        std::uint32_t message;
        std::uint32_t eventId;
        std::uint32_t time;
    };
    void OnTimer(platform::WindowHandle window, std::uint32_t message, std::uint32_t eventId, std::uint32_t time)
    {
        calls.push_back({window, message, eventId, time});
    }
    std::vector<Call> calls;
};

using ProbeTimer = CallbackTimer<Probe>;

class GameTimerTest : public ::testing::Test {
protected:
    void SetUp() override { m_headless->SetTime(1000); }

    // Dispatches every timer due at `now` (one at a time, as the loop does).
    int DispatchAt(std::uint32_t now)
    {
        m_headless->SetTime(now);
        // The loop ends once DispatchOne reports nothing fired, so a timer still due at `now`
        // after firing would be counted again.
        int fired = 0;
        while (platform::timers::DispatchOne(now)) ++fired;
        return fired;
    }

    // As a fixture member it outlives the timers local to a test body, whose destructors therefore
    // still run with the backend in place.
    platform::headless::ScopedHeadless m_headless;
};

TEST_F(GameTimerTest, TimersEnterAtTheFrontAndLeaveOnDestruction)
{
    Probe probe;
    // The list is global, so sizes are compared with this starting count rather than with zero.
    const std::size_t before = g_timers.size();
    auto first = std::make_unique<ProbeTimer>(100, &Probe::OnTimer, &probe);
    auto second = std::make_unique<ProbeTimer>(100, &Probe::OnTimer, &probe);
    ASSERT_EQ(g_timers.size(), before + 2);
    EXPECT_EQ(g_timers.front(), second.get());
    EXPECT_EQ(*std::next(g_timers.begin()), first.get());

    second.reset();
    EXPECT_EQ(g_timers.size(), before + 1);
    EXPECT_EQ(std::count(g_timers.begin(), g_timers.end(), first.get()), 1);
    first.reset();
    EXPECT_EQ(g_timers.size(), before);
}

TEST_F(GameTimerTest, StartedTimerFiresItsOwnerThroughTheMessageLoop)
{
    Probe probe;
    ProbeTimer timer(100, &Probe::OnTimer, &probe);
    EXPECT_FALSE(timer.IsRunning());
    timer.Start();
    ASSERT_NE(timer.m_id, 0u);

    // Started at 1000 with period 100, the timer is due at 1100 and not one tick sooner.
    EXPECT_EQ(DispatchAt(1099), 0);
    EXPECT_EQ(DispatchAt(1100), 1);
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0].window, nullptr);
    EXPECT_EQ(probe.calls[0].eventId, 0u);  // the callback gets the event id, not the platform's id
    // No second Start is needed: the timer repeats, next at 1200.
    EXPECT_EQ(DispatchAt(1200), 1);
    EXPECT_EQ(probe.calls.size(), 2u);
}

TEST_F(GameTimerTest, StartOnARunningTimerKeepsItsIdAndPeriod)
{
    Probe probe;
    ProbeTimer timer(100, &Probe::OnTimer, &probe);
    timer.Start();
    const std::uint32_t id = timer.m_id;

    m_headless->SetTime(1060);
    timer.Start();
    EXPECT_EQ(timer.m_id, id);
    // Due at 1100 still, not 1160.
    EXPECT_EQ(DispatchAt(1100), 1);
}

TEST_F(GameTimerTest, StopThenStartBeginsAFullNewPeriod)
{
    Probe probe;
    ProbeTimer timer(100, &Probe::OnTimer, &probe);
    timer.Start();
    // 60 of the 100 have passed; the new period counts from here, so 1100 brings nothing and 1160
    // fires.
    m_headless->SetTime(1060);
    timer.Stop();
    EXPECT_EQ(timer.m_id, 0u);
    timer.Start();
    EXPECT_NE(timer.m_id, 0u);

    EXPECT_EQ(DispatchAt(1100), 0);
    EXPECT_EQ(DispatchAt(1160), 1);
}

TEST_F(GameTimerTest, StopOnAStoppedTimerLeavesEveryOtherTimerRunning)
{
    Probe probe;
    ProbeTimer stopped(100, &Probe::OnTimer, &probe);
    ProbeTimer running(100, &Probe::OnTimer, &probe);
    running.Start();
    // Its id is already 0 at both calls, as it was never started.
    stopped.Stop();
    stopped.Stop();
    EXPECT_EQ(stopped.m_id, 0u);
    EXPECT_TRUE(running.IsRunning());
    EXPECT_EQ(DispatchAt(1100), 1);
}

TEST_F(GameTimerTest, StoppedOrDestroyedTimerNeverFiresAgain)
{
    Probe probe;
    ProbeTimer stopped(100, &Probe::OnTimer, &probe);
    auto destroyed = std::make_unique<ProbeTimer>(100, &Probe::OnTimer, &probe);
    stopped.Start();
    destroyed->Start();
    stopped.Stop();
    // Destroyed while running, with no Stop first: destruction alone must end the firing.
    destroyed.reset();
    EXPECT_EQ(DispatchAt(1100), 0);
    EXPECT_EQ(DispatchAt(5000), 0);
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(GameTimerTest, TimerProcFiresOnlyTheTimerHoldingTheId)
{
    Probe a;
    Probe b;
    ProbeTimer timerA(100, &Probe::OnTimer, &a);
    ProbeTimer timerB(100, &Probe::OnTimer, &b);
    // Shares probe `b`, so a firing wrongly matched to id 0 would show in b.calls.
    ProbeTimer stopped(100, &Probe::OnTimer, &b);
    timerA.Start();
    timerB.Start();

    TimerProc(nullptr, platform::kTimerMessage, timerA.m_id, 1234);
    ASSERT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.calls[0].message, platform::kTimerMessage);
    EXPECT_EQ(a.calls[0].time, 1234u);
    EXPECT_TRUE(b.calls.empty());

    // An id no live timer holds, and 0, the id of every stopped timer.
    const std::uint32_t unknown = std::max(timerA.m_id, timerB.m_id) + 1000;
    TimerProc(nullptr, platform::kTimerMessage, unknown, 1234);
    TimerProc(nullptr, platform::kTimerMessage, 0, 1234);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_TRUE(b.calls.empty());
}

// A callback that destroys its own timer must not leave the procedure walking a dead list entry.
struct SelfDestroying {
    void OnTimer(platform::WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t)
    {
        // The owner outlives its timer, so its fields stay valid after the reset; only the timer
        // is gone when control returns to its caller.
        ++fired;
        timer.reset();
    }
    std::unique_ptr<CallbackTimer<SelfDestroying>> timer;
    int fired = 0;
};

TEST_F(GameTimerTest, CallbackMayDestroyItsOwnTimer)
{
    SelfDestroying owner;
    owner.timer = std::make_unique<CallbackTimer<SelfDestroying>>(100, &SelfDestroying::OnTimer, &owner);
    owner.timer->Start();
    EXPECT_EQ(DispatchAt(1100), 1);
    EXPECT_EQ(owner.fired, 1);
    EXPECT_EQ(owner.timer, nullptr);
    // 1200 is when a surviving timer would have fired again.
    EXPECT_EQ(DispatchAt(1200), 0);
}

}  // namespace
