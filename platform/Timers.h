// Thread timers: the platform chooses a non-zero id and the message loop calls the timer
// procedure, one timer at a time. Periods missed while a handler blocked fire only once.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class Dialog;
using WindowHandle = Dialog*;

inline constexpr std::uint32_t kTimerMessage = 0x0113;

using TimerProc = void (*)(WindowHandle window, std::uint32_t message, std::uint32_t id, std::uint32_t time);

// Starts a timer that calls `proc` every `periodMs` (at least 10 ms, at most 2^31 - 1 ms).
// With a null window the platform chooses the id (never 0, never one that is running) and
// `eventId` is ignored; the id is returned. With a window the id is `eventId`, and a timer of
// that window with that id is replaced. Returns 0 on failure (no procedure; a window timer
// with event id 0).
std::uint32_t SetTimer(WindowHandle window, std::uint32_t eventId, std::uint32_t periodMs, TimerProc proc);

// As SetTimer, but on the schedule of `due`, a tick count at which the timer would fire
// (and every `periodMs` before and after it): the first firing is the first point of that
// schedule at or after now, so a timer stopped and set again this way keeps its beat.
std::uint32_t SetTimerOnSchedule(WindowHandle window, std::uint32_t eventId, std::uint32_t periodMs, TimerProc proc,
                                 std::uint32_t due);

// The tick count at which a running timer fires next; nothing for an unknown id.
std::optional<std::uint32_t> TimerDue(WindowHandle window, std::uint32_t id);

// Stops the timer; an unknown id is harmless. Returns whether a timer was stopped.
bool KillTimer(WindowHandle window, std::uint32_t id);

namespace timers {
// For the message loops: milliseconds until the next timer is due (0: one is due now),
// or nothing when no timer runs.
std::optional<std::uint32_t> TimeUntilNext(std::uint32_t now);

// Calls the procedure of one due timer, the one due longest (ties: the one set first), with
// (window, kTimerMessage, id, now). Before the call the timer is rearmed for the first
// period of its own schedule after `now`, so periods missed meanwhile fire only this once.
// Returns false when none was due.
bool DispatchOne(std::uint32_t now);

// Stops every timer of `window` (its window is gone).
void KillWindowTimers(WindowHandle window);

// Stops every timer (tests start from a clean table).
void KillAll();
}  // namespace timers

}  // namespace platform
