// Turns a POSIX signal sent to the game from outside (SIGUSR1: restart) into a call on a
// thread of its own, so that nothing but the kernel runs in signal context; and lets one
// signal stand for another (SIGHUP for SIGTERM).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace platform::sdl {

class SignalWatcher {
public:
    // Blocks `signal` in the calling thread; threads started later inherit the mask. Call it
    // before any other thread exists, so that no thread takes the signal's default action.
    static void Block(int signal);

    // From now on `signal` does what `as` does (a hangup ends the game as a SIGTERM does),
    // unless the process was started with `signal` ignored (nohup) or has a handler for it.
    static void Forward(int signal, int as);

    // Waits for `signal` (which must be blocked everywhere) and calls `onSignal` on the
    // watcher's thread every time it arrives. `onSignal` must be thread-safe.
    SignalWatcher(int signal, std::function<void()> onSignal);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    void Run();

    int m_signal;
    std::function<void()> m_onSignal;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace platform::sdl
