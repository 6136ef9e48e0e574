#include "platform/Timers.h"

#include <algorithm>
#include <vector>

#include "platform/Clock.h"

namespace platform {
namespace {

// Windows' own limits; the upper one also keeps every due time within half the tick range
// of the clock, which the signed comparisons below need.
constexpr std::uint32_t kMinPeriod = 10;
constexpr std::uint32_t kMaxPeriod = 0x7FFFFFFF;

struct Timer {
    WindowHandle window;
    std::uint32_t id;
    std::uint32_t period;
    TimerProc proc;
    std::uint32_t due;     // tick count of the next firing
    std::uint64_t order;   // when it was set, for ties
};

std::vector<Timer> g_table;
std::uint32_t g_nextId = 1;
std::uint64_t g_nextOrder = 0;

// How far `now` is past `due`, negative when it is still ahead; valid across the wrap as long
// as the two are less than 2^31 ms (24.8 days) apart, which the period limit and a running
// message loop ensure.
std::int32_t Lateness(std::uint32_t now, std::uint32_t due)
{
    return static_cast<std::int32_t>(now - due);
}

bool IsLive(WindowHandle window, std::uint32_t id)
{
    return std::any_of(g_table.begin(), g_table.end(),
                       [&](const Timer& t) { return t.window == window && t.id == id; });
}

std::uint32_t FreshId()
{
    for (;;) {
        std::uint32_t id = g_nextId++;
        if (g_nextId == 0) g_nextId = 1;
        if (id != 0 && !IsLive(nullptr, id)) return id;
    }
}


std::uint32_t Add(WindowHandle window, std::uint32_t eventId, std::uint32_t period, TimerProc proc,
                  std::uint32_t due)
{
    if (window != nullptr) {
        KillTimer(window, eventId);
    }
    const std::uint32_t id = window != nullptr ? eventId : FreshId();
    g_table.push_back(Timer{window, id, period, proc, due, g_nextOrder++});
    return id;
}

}  // namespace

std::uint32_t SetTimer(WindowHandle window, std::uint32_t eventId, std::uint32_t periodMs, TimerProc proc)
{
    if (proc == nullptr) return 0;
    if (window != nullptr && eventId == 0) return 0;
    const std::uint32_t period = std::clamp(periodMs, kMinPeriod, kMaxPeriod);
    return Add(window, eventId, period, proc, platform::GetTickCount() + period);
}

std::uint32_t SetTimerOnSchedule(WindowHandle window, std::uint32_t eventId, std::uint32_t periodMs, TimerProc proc,
                                 std::uint32_t due)
{
    if (proc == nullptr) return 0;
    if (window != nullptr && eventId == 0) return 0;
    const std::uint32_t period = std::clamp(periodMs, kMinPeriod, kMaxPeriod);
    const std::uint32_t now = platform::GetTickCount();
    // The distance from now to the schedule's next point, whether `due` lies behind or ahead.
    const std::int64_t ahead = -static_cast<std::int64_t>(Lateness(now, due));
    const std::int64_t offset = ((ahead % period) + period) % period;
    return Add(window, eventId, period, proc, now + static_cast<std::uint32_t>(offset));
}

std::optional<std::uint32_t> TimerDue(WindowHandle window, std::uint32_t id)
{
    const auto found = std::find_if(g_table.begin(), g_table.end(),
                                    [&](const Timer& t) { return t.window == window && t.id == id; });
    if (found == g_table.end()) return std::nullopt;
    return found->due;
}

bool KillTimer(WindowHandle window, std::uint32_t id)
{
    auto found = std::find_if(g_table.begin(), g_table.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; });
    if (found == g_table.end()) return false;
    g_table.erase(found);
    return true;
}

namespace timers {

std::optional<std::uint32_t> TimeUntilNext(std::uint32_t now)
{
    std::optional<std::uint32_t> best;
    for (const Timer& t : g_table) {
        const std::int32_t late = Lateness(now, t.due);
        const std::uint32_t wait = late >= 0 ? 0u : static_cast<std::uint32_t>(-static_cast<std::int64_t>(late));
        if (!best || wait < *best) best = wait;
    }
    return best;
}

bool DispatchOne(std::uint32_t now)
{
    // The timer due longest; among equals the one set first. The table is searched afresh on
    // every call, so a timer killed by an earlier procedure never fires.
    auto chosen = g_table.end();
    for (auto it = g_table.begin(); it != g_table.end(); ++it) {
        const std::int32_t late = Lateness(now, it->due);
        if (late < 0) continue;
        if (chosen == g_table.end()) {
            chosen = it;
            continue;
        }
        const std::int32_t chosenLate = Lateness(now, chosen->due);
        if (late > chosenLate || (late == chosenLate && it->order < chosen->order)) chosen = it;
    }
    if (chosen == g_table.end()) return false;

    // Periods that went by while nothing dispatched collapse into this one firing; the next
    // stays on the timer's own schedule. Rearmed before the call, so that the procedure may
    // kill or reset this timer, or run a nested message loop in which it fires again.
    const std::uint32_t late = now - chosen->due;
    chosen->due += (late / chosen->period + 1) * chosen->period;
    const WindowHandle window = chosen->window;
    const std::uint32_t id = chosen->id;
    const TimerProc proc = chosen->proc;
    proc(window, kTimerMessage, id, now);
    return true;
}

void KillWindowTimers(WindowHandle window)
{
    std::erase_if(g_table, [&](const Timer& t) { return t.window == window; });
}

void KillAll() { g_table.clear(); }

}  // namespace timers
}  // namespace platform
