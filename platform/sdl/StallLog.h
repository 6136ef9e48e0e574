// The main thread's stretches of work between two waits of the loop (a frame's rest, a sleep
// until a deadline, a wait for input), kept only when the environment asks for them
// (CORVALEN_STALL_LOG, a measuring aid): a stretch is how long the player's next frame or
// input could have been held up. Said in one line on stderr as the game ends; with the value
// "each", every stall is said too as it ends, with its times on the monotonic clock, so that
// it can be found in a trace of the scheduler taken beside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace platform::sdl {

class StallLog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kVariable = "CORVALEN_STALL_LOG";
    // Stretches longer than this count as stalls.
    static constexpr std::chrono::milliseconds kStall{5};

    // On when the variable is set (to anything but an empty value).
    static StallLog FromEnvironment();
    explicit StallLog(bool on, bool each = false) : m_on(on), m_each(on && each) {}

    bool On() const { return m_on; }
    // The main thread's own CPU time so far: a stretch much longer than its CPU time was
    // spent preempted (a loaded machine) or blocked, not working.
    static Clock::duration ThreadCpu();
    // How often the main thread has left the CPU so far: taken from it by the kernel
    // (involuntary context switches, `preempted`), or given up to wait for something
    // (voluntary ones, `blocked`: the X server's answer, a lock, the disk). A stall with
    // neither was spent working.
    struct Switches {
        long preempted = 0;
        long blocked = 0;
    };
    static Switches ThreadSwitches();

    // The loop begins a wait: a sleep (`sleep`: what the loop does only while something moves
    // or a frame's refresh runs, so the stretch it ends counts as animating) or a wait for input.
    void Waiting(bool sleep, Clock::time_point now = Clock::now(), Clock::duration cpu = ThreadCpu(),
                 Switches switches = ThreadSwitches());
    // The wait is over: a stretch of work begins.
    void Woken(Clock::time_point now = Clock::now(), Clock::duration cpu = ThreadCpu(),
               Switches switches = ThreadSwitches());

    // Waiting for its lifetime; a null log or one that is off, none (and no clock is read:
    // the loop waits like this at every turn).
    class Wait {
    public:
        Wait(StallLog* log, bool sleep) : m_log(log != nullptr && log->On() ? log : nullptr)
        {
            if (m_log != nullptr) m_log->Waiting(sleep);
        }
        ~Wait()
        {
            if (m_log != nullptr) m_log->Woken();
        }
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        StallLog* m_log;
    };

    struct Figures {
        std::uint64_t stretches = 0;
        std::uint64_t stalls = 0;                  // longer than kStall
        Clock::duration longest{};                 // of all stretches
        Clock::duration longestAnimating{};        // of those that ended in a sleep
        std::uint64_t animating = 0;
        std::uint64_t animatingStalls = 0;         // over kStall, of those that ended in a sleep
        std::uint64_t preemptedStalls = 0;         // over kStall, with the thread preempted in it
        std::uint64_t blockedStalls = 0;           // over kStall, with the thread blocked in it
        Clock::duration longestAnimatingCpu{};     // the CPU time of the longest animating one
        Clock::duration mostCpu{};                 // the most CPU time of one stretch
    };
    const Figures& Seen() const { return m_figures; }
    // The line the game ends with.
    void Report(std::FILE* to) const;

private:
    bool m_on;
    bool m_each;
    // Start-up, before the first wait, is not a stretch of the loop.
    std::optional<Clock::time_point> m_awake;
    Clock::duration m_awakeCpu{};
    Switches m_awakeSwitches;
    Figures m_figures;
};

}  // namespace platform::sdl
