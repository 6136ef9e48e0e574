#include "platform/sdl/SignalWatcher.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform::sdl {

void SignalWatcher::Block(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatcher::SignalWatcher(int signal, std::function<void()> onSignal)
    : m_signal(signal), m_onSignal(std::move(onSignal)), m_thread([this] { Run(); })
{
}

SignalWatcher::~SignalWatcher()
{
    m_stopping = true;
    // Wakes the sigwait; the signal stays blocked, so a late one waits harmlessly pending.
    pthread_kill(m_thread.native_handle(), m_signal);
    m_thread.join();
}

void SignalWatcher::Run()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, m_signal);
    for (;;) {
        int received = 0;
        if (sigwait(&set, &received) != 0 || m_stopping) return;
        m_onSignal();
    }
}

}  // namespace platform::sdl
