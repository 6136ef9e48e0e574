// Timer objects on the platform's thread timers: the abstract GameTimer, the list of live
// timers that the one timer procedure searches, and CallbackTimer, which calls its owner.
#pragma once

#include <cstdint>
#include <list>
#include <optional>

#include "platform/Timers.h"

class GameTimer {
public:
    // Enters g_timers at the front.
    GameTimer();
    // Leaves g_timers (every entry of this timer).
    virtual ~GameTimer();
    GameTimer(const GameTimer&) = delete;
    GameTimer& operator=(const GameTimer&) = delete;

    virtual void Fire(platform::WindowHandle window, std::uint32_t message, std::uint32_t time) = 0;

    std::uint32_t m_id = 0;  // the platform's id while running; 0 while stopped
};

// Every live timer, newest first. Refers to the timers; owns none of them.
extern std::list<GameTimer*> g_timers;

// The procedure handed to every SetTimer: fires the first live timer holding `id`.
void TimerProc(platform::WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time);

// A timer that calls one member operation of its owner each period.
template <class Owner>
class CallbackTimer final : public GameTimer {
public:
    using Callback = void (Owner::*)(platform::WindowHandle window, std::uint32_t message,
                                     std::uint32_t eventId, std::uint32_t time);

    CallbackTimer(std::uint32_t period, Callback callback, Owner* owner)
        : m_period(period), m_callback(callback), m_owner(owner)
    {
    }
    ~CallbackTimer() override { Stop(); }

    void Fire(platform::WindowHandle window, std::uint32_t message, std::uint32_t time) override
    {
        (m_owner->*m_callback)(window, message, m_eventId, time);
    }

    // A running timer keeps its id and its current period; a suspended one goes on from the
    // schedule it had; a stopped one starts a schedule of its own, a period from now.
    void Start()
    {
        if (m_id != 0) return;
        if (m_suspendedDue) {
            m_id = platform::SetTimerOnSchedule(m_window, m_eventId, m_period, TimerProc, *m_suspendedDue);
            m_suspendedDue.reset();
        } else {
            m_id = platform::SetTimer(m_window, m_eventId, m_period, TimerProc);
        }
    }

    // Forgets the schedule too.
    void Stop()
    {
        m_suspendedDue.reset();
        if (m_id != 0) {
            platform::KillTimer(m_window, m_id);
            m_id = 0;
        }
    }

    // Stops firing, and wakes nobody, while keeping the schedule for the next Start, as if
    // it had run on meanwhile. A timer not running stays as it is.
    void Suspend()
    {
        if (m_id == 0) return;
        const std::optional<std::uint32_t> due = platform::TimerDue(m_window, m_id);
        Stop();
        m_suspendedDue = due;
    }

    bool IsRunning() const { return m_id != 0; }
    bool IsSuspended() const { return m_suspendedDue.has_value(); }

    // A thread timer: no window, so the platform chooses the id.
    platform::WindowHandle m_window = nullptr;
    std::uint32_t m_eventId = 0;
    std::uint32_t m_period;
    Callback m_callback;
    Owner* m_owner;

private:
    std::optional<std::uint32_t> m_suspendedDue;  // the next firing of a suspended schedule
};
