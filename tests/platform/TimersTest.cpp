// Thread timers on the virtual clock: ids, firing order, killing, missed periods, the wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Timers.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using platform::KillTimer;
using platform::SetTimer;
namespace timers = platform::timers;

// One call of a timer procedure, with its arguments in the order they came. The time is the one
// handed to the procedure, not a clock reading taken inside it.
struct Firing {
    platform::WindowHandle window;
    std::uint32_t message;
    std::uint32_t id;
    std::uint32_t time;
};

// The timer procedures are free functions without a context argument, so what they record and the
// settings they read are globals. SetUp resets them, or one test would see the firings of another.
std::vector<Firing> g_firings;
std::uint32_t g_victim = 0;        // killed by KillingProc
std::uint32_t g_blockMs = 0;       // how long RecordingProc blocks the thread

// Records first and blocks afterwards. Sleep moves the virtual clock, so a firing at 100 with
// g_blockMs at 450 returns to its caller at 550.
void RecordingProc(platform::WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time)
{
    g_firings.push_back({window, message, id, time});
    if (g_blockMs != 0) platform::Sleep(g_blockMs);
}

// Reads g_victim when it fires, not when it is set, so a test can set the killer first and fill in
// the victim's id afterwards.
void KillingProc(platform::WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time)
{
    RecordingProc(window, message, id, time);
    KillTimer(nullptr, g_victim);
}

// Kills by the id it was handed, which for a timer without a window is the id SetTimer returned.
void SelfKillingProc(platform::WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time)
{
    RecordingProc(window, message, id, time);
    KillTimer(nullptr, id);
}

class TimersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_firings.clear();
        g_victim = 0;
        g_blockMs = 0;
    }

    // Runs every due timer at the current virtual time, as a message loop does when idle.
    void DispatchDue()
    {
        // The clock is read again for each call, because a procedure may itself have moved it. The
        // loop ends because a fired timer's next due time lies after the current time.
        while (timers::DispatchOne(platform::GetTickCount())) {
        }
    }

    // Lets `ms` of virtual time pass in steps of 1 ms, dispatching whatever falls due.
    void RunFor(std::uint32_t ms)
    {
        // Single steps make each recorded time the exact due time. One jump of `ms` would merge
        // several periods into one late firing. A procedure that sleeps makes more than `ms` pass
        // in total.
        for (std::uint32_t i = 0; i < ms; ++i) {
            m_headless->Advance(1);
            DispatchDue();
        }
    }

    // Keeps firing order and repeats, so comparing the result checks both the order and the number
    // of firings.
    std::vector<std::uint32_t> FiredIds() const
    {
        std::vector<std::uint32_t> ids;
        for (const Firing& f : g_firings) ids.push_back(f.id);
        return ids;
    }

    platform::headless::ScopedHeadless m_headless;
};

TEST_F(TimersTest, IdsAreNonZeroAndDistinctAmongLiveTimers)
{
    // Holds the live ids only. A killed id is taken out, so the test lets it be handed out again
    // but fails when a live one is.
    std::set<std::uint32_t> ids;
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t id = SetTimer(nullptr, 0, 100, RecordingProc);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
        // Killing some on the way must not make a live id come back.
        if (i % 3 == 0) {
            ASSERT_TRUE(KillTimer(nullptr, id));
            ids.erase(id);
        }
    }
}

TEST_F(TimersTest, ProcedureGetsNullWindowTimerMessageIdAndTime)
{
    // A start other than zero tells the tick count from the elapsed time: the procedure must get
    // 1250, not 250.
    m_headless->SetTime(1000);
    // Without a window the id to rely on is the returned one, so the test compares with that and
    // not with the 77 passed in.
    const std::uint32_t id = SetTimer(nullptr, 77, 250, RecordingProc);
    RunFor(250);
    ASSERT_EQ(g_firings.size(), 1u);
    EXPECT_EQ(g_firings[0].window, nullptr);
    EXPECT_EQ(g_firings[0].message, platform::kTimerMessage);
    // Pins the number itself, since the line above would pass whatever value the constant had.
    EXPECT_EQ(g_firings[0].message, 0x0113u);
    EXPECT_EQ(g_firings[0].id, id);
    EXPECT_EQ(g_firings[0].time, 1250u);
}

TEST_F(TimersTest, FiresEveryPeriodOnSchedule)
{
    SetTimer(nullptr, 0, 1500, RecordingProc);
    RunFor(6000);
    ASSERT_EQ(g_firings.size(), 4u);
    // Expects 1500, 3000, 4500 and 6000. The last falls on the final step of the run, so a timer
    // fires in the very millisecond it is due.
    for (std::size_t i = 0; i < g_firings.size(); ++i) EXPECT_EQ(g_firings[i].time, 1500u * (i + 1));
}

TEST_F(TimersTest, KilledTimerNeverFiresAgain)
{
    const std::uint32_t id = SetTimer(nullptr, 0, 100, RecordingProc);
    // Firings come at 100 and 200, and the kill then falls in the middle of the third period.
    RunFor(250);
    ASSERT_EQ(g_firings.size(), 2u);
    EXPECT_TRUE(KillTimer(nullptr, id));
    RunFor(1000);
    EXPECT_EQ(g_firings.size(), 2u);
    // With its one timer gone the queue has no next time at all, which is different from a wait of
    // zero.
    EXPECT_FALSE(timers::TimeUntilNext(platform::GetTickCount()).has_value());
}

TEST_F(TimersTest, KillingUnknownOrDeadIdIsHarmless)
{
    const std::uint32_t id = SetTimer(nullptr, 0, 100, RecordingProc);
    EXPECT_FALSE(KillTimer(nullptr, 0));
    EXPECT_FALSE(KillTimer(nullptr, id + 1000));
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    RunFor(300);
    EXPECT_TRUE(g_firings.empty());
}

TEST_F(TimersTest, TimerKilledByAnotherDueAtTheSameTimeDoesNotFire)
{
    const std::uint32_t killer = SetTimer(nullptr, 0, 100, KillingProc);
    // Set after the killer with the same period, so the tie at 100 is broken by the order of
    // setting.
    g_victim = SetTimer(nullptr, 0, 100, RecordingProc);
    // One jump makes both timers due before either is dispatched. The victim must be dropped
    // although its time has already come.
    m_headless->Advance(100);
    DispatchDue();  // both are due; the killer was set first and goes first
    EXPECT_EQ(FiredIds(), std::vector<std::uint32_t>{killer});
    RunFor(500);
    // The killer goes on firing every 100 ms here, so the list grows, but the victim's id must not
    // turn up in it.
    for (std::uint32_t id : FiredIds()) EXPECT_NE(id, g_victim);
}

TEST_F(TimersTest, TimerMayKillItselfInsideItsProcedure)
{
    SetTimer(nullptr, 0, 100, SelfKillingProc);
    // Long enough for ten firings if the kill from inside the procedure had no effect.
    RunFor(1000);
    EXPECT_EQ(g_firings.size(), 1u);
}

TEST_F(TimersTest, DispatchesOneAtATimeLongestDueFirstTiesBySetOrder)
{
    const std::uint32_t late = SetTimer(nullptr, 0, 300, RecordingProc);   // due at 300
    const std::uint32_t first = SetTimer(nullptr, 0, 100, RecordingProc);  // due at 100
    const std::uint32_t second = SetTimer(nullptr, 0, 100, RecordingProc); // due at 100, set later
    // At 400 all three are overdue, and the order follows their due times 100, 100 and 300. The
    // first two then move on to 500, so their missed points at 200, 300 and 400 bring no further
    // firing.
    m_headless->Advance(400);
    EXPECT_TRUE(timers::DispatchOne(platform::GetTickCount()));
    EXPECT_EQ(FiredIds(), std::vector<std::uint32_t>{first});
    DispatchDue();
    EXPECT_EQ(FiredIds(), (std::vector<std::uint32_t>{first, second, late}));
    EXPECT_FALSE(timers::DispatchOne(platform::GetTickCount()));
}

TEST_F(TimersTest, PeriodsMissedWhileAHandlerBlockedComeAsOneMessage)
{
    SetTimer(nullptr, 0, 100, RecordingProc);
    g_blockMs = 450;  // the first firing runs a long animation
    // The procedure starts at 100 and sleeps 450 ms, so the points 200, 300, 400 and 500 pass
    // while it runs.
    m_headless->Advance(100);
    ASSERT_TRUE(timers::DispatchOne(platform::GetTickCount()));
    g_blockMs = 0;
    ASSERT_EQ(g_firings.size(), 1u);
    ASSERT_EQ(platform::GetTickCount(), 550u);
    // Four periods went by inside the handler: one message now, not four.
    DispatchDue();
    ASSERT_EQ(g_firings.size(), 2u);
    EXPECT_EQ(g_firings[1].time, 550u);
    // And the timer keeps its own schedule afterwards.
    EXPECT_EQ(timers::TimeUntilNext(platform::GetTickCount()), 50u);
    // The next point is 600, on the old grid of hundreds. A period counted from the late firing at
    // 550 would end at 650.
    RunFor(50);
    ASSERT_EQ(g_firings.size(), 3u);
    EXPECT_EQ(g_firings[2].time, 600u);
}

TEST_F(TimersTest, TimeUntilNextIsNothingZeroOrTheWait)
{
    EXPECT_FALSE(timers::TimeUntilNext(0).has_value());
    SetTimer(nullptr, 0, 1500, RecordingProc);
    SetTimer(nullptr, 0, 30000, RecordingProc);
    // The time is an argument, so the queue can be asked about any moment without moving the
    // clock. The nearer of the two timers decides.
    EXPECT_EQ(timers::TimeUntilNext(0), 1500u);
    EXPECT_EQ(timers::TimeUntilNext(1499), 1u);
    EXPECT_EQ(timers::TimeUntilNext(1500), 0u);
    EXPECT_EQ(timers::TimeUntilNext(9000), 0u);  // overdue is still "now"
}

TEST_F(TimersTest, TimerSetJustBeforeTheWrapFiresAfterIt)
{
    m_headless->SetTime(0xFFFFFF00u);
    SetTimer(nullptr, 0, 0x200, RecordingProc);  // due at 0x100, past the wrap
    EXPECT_EQ(timers::TimeUntilNext(platform::GetTickCount()), 0x200u);
    // Stops at tick 0xFF, one millisecond before the due time. A plain comparison of the wrapped
    // due time 0x100 with a tick near the top of the range would have fired at once.
    RunFor(0x1FF);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(g_firings.empty()) << "fired early at " << g_firings.front().time;
    RunFor(1);
    ASSERT_EQ(g_firings.size(), 1u);
    EXPECT_EQ(g_firings[0].time, 0x100u);
    RunFor(0x200);
    ASSERT_EQ(g_firings.size(), 2u);
    EXPECT_EQ(g_firings[1].time, 0x300u);
}

struct BadSetCase {
    const char* name;
    platform::WindowHandle window;
    std::uint32_t eventId;
    platform::TimerProc proc;
};

TEST_F(TimersTest, SetTimerFailsWithZeroWithoutAProcedureOrWindowId)
{
    platform::Dialog dialog{platform::WindowDesc{}};
    platform::WindowHandle window = &dialog;
    const BadSetCase cases[] = {
        {"no procedure", nullptr, 0, nullptr},
        {"window timer with event id 0", window, 0, RecordingProc},
    };
    for (const BadSetCase& c : cases) {
        EXPECT_EQ(SetTimer(c.window, c.eventId, 100, c.proc), 0u) << c.name;
    }
    // A refused call must leave no timer behind, not just return zero.
    EXPECT_FALSE(timers::TimeUntilNext(0).has_value());
}

TEST_F(TimersTest, PeriodBelowTheMinimumFiresEveryTenMilliseconds)
{
    // A period of 0 is raised to 10 ms, giving firings at 10, 20 and so on up to 100.
    SetTimer(nullptr, 0, 0, RecordingProc);
    RunFor(100);
    EXPECT_EQ(g_firings.size(), 10u);
}

TEST_F(TimersTest, WindowTimerUsesTheEventIdAndIsReplacedBySameId)
{
    platform::Dialog dialog{platform::WindowDesc{}};
    platform::WindowHandle window = &dialog;
    EXPECT_EQ(SetTimer(window, 5, 100, RecordingProc), 5u);
    // Setting the same window and id again replaces the timer. Had the 100 ms one survived, the
    // run of 300 ms would hold its three firings as well.
    EXPECT_EQ(SetTimer(window, 5, 300, RecordingProc), 5u);
    RunFor(300);
    ASSERT_EQ(g_firings.size(), 1u);
    EXPECT_EQ(g_firings[0].window, window);
    EXPECT_EQ(g_firings[0].id, 5u);
    // Window and id together name a timer, so the same number with a null window names another
    // one, which does not exist here.
    EXPECT_FALSE(KillTimer(nullptr, 5)) << "a thread timer call must not kill a window's timer";
    timers::KillWindowTimers(window);
    RunFor(1000);
    EXPECT_EQ(g_firings.size(), 1u);
}

TEST_F(TimersTest, ATimerSetOnAScheduleFiresFirstAtItsNextPointAtOrAfterNow)
{
    struct Case {
        const char* rule;
        std::uint32_t now;
        std::uint32_t due;    // a point of the schedule
        std::uint32_t first;  // when it fires first
    };
    // The first firing is the earliest time at or after now that lies a whole number of periods
    // from `due`, before or after it. From 1'100, six periods of 1'500 lead to 10'100; from
    // 14'200, two periods back lead to 11'200. In the wrap case the first firing comes 100 ms on,
    // still before the wrap, and the second one after it.
    const Case cases[] = {
        {"a point behind now: the next one ahead", 10'000, 9'000, 10'500},
        {"many periods behind", 10'000, 1'100, 10'100},
        {"the point is now: at once", 10'000, 8'500, 10'000},
        {"a point ahead within a period: there", 10'000, 10'200, 10'200},
        {"a point more than a period ahead: the earliest at or after now", 10'000, 14'200, 11'200},
        {"across the wrap", 0xFFFF'FF00u, 0xFFFF'FF00u - 1'400, 0xFFFF'FF00u + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        g_firings.clear();
        // The timer of the previous case is still running and would add its own firings to this
        // one.
        platform::timers::KillAll();
        m_headless->SetTime(c.now);
        const std::uint32_t id = platform::SetTimerOnSchedule(nullptr, 0, 1'500, RecordingProc, c.due);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(platform::TimerDue(nullptr, id), c.first);
        // RunFor moves the clock before it dispatches, so a timer due right now has to be
        // dispatched here, or it would be recorded one millisecond late.
        DispatchDue();
        // Ends exactly at the second firing, so two firings are expected and a third cannot come.
        RunFor(1'500 + (c.first - c.now));
        ASSERT_EQ(g_firings.size(), 2u);
        EXPECT_EQ(g_firings[0].time, c.first);
        EXPECT_EQ(g_firings[1].time, c.first + 1'500) << "then every period, as any timer";
    }
    EXPECT_EQ(platform::SetTimerOnSchedule(nullptr, 0, 1'500, nullptr, 0), 0u) << "no procedure";
    EXPECT_FALSE(platform::TimerDue(nullptr, 0xDEAD).has_value()) << "an unknown id";
}

}  // namespace
