#include "app/GameTimer.h"

#include <algorithm>

std::list<GameTimer*> g_timers;

GameTimer::GameTimer() { g_timers.push_front(this); }

GameTimer::~GameTimer() { g_timers.remove(this); }

void TimerProc(platform::WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time)
{
    // 0 is what every stopped timer holds; no running timer has it.
    if (id == 0) return;
    auto found = std::find_if(g_timers.begin(), g_timers.end(),
                              [id](const GameTimer* timer) { return timer->m_id == id; });
    // Fire may destroy timers, so the list is not touched after it.
    if (found != g_timers.end()) (*found)->Fire(window, message, time);
}
