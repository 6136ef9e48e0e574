// Timer objects on the platform's thread timers: the abstract GameTimer, the list of live
// timers that the one timer procedure searches, and CallbackTimer, which calls its owner.
#pragma once

#include <cstdint>
#include <list>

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

    // A running timer keeps its id and its current period.
    void Start()
    {
        if (m_id == 0) m_id = platform::SetTimer(m_window, m_eventId, m_period, TimerProc);
    }

    void Stop()
    {
        if (m_id != 0) {
            platform::KillTimer(m_window, m_id);
            m_id = 0;
        }
    }

    bool IsRunning() const { return m_id != 0; }

    // A thread timer: no window, so the platform chooses the id.
    platform::WindowHandle m_window = nullptr;
    std::uint32_t m_eventId = 0;
    std::uint32_t m_period;
    Callback m_callback;
    Owner* m_owner;
};
