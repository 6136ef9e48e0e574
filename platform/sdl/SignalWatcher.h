// Turns a POSIX signal sent to the game from outside (SIGUSR1: restart) into a call on a
// thread of its own, so that nothing but the kernel runs in signal context.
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
