#include "platform/sdl/SignalWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <utility>

namespace platform::sdl {

void SignalWatcher::Block(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

namespace {

// Read by the handler only; set once, before the handler is installed.
volatile sig_atomic_t g_forwardAs = 0;

void ForwardHandler(int /*signal*/)
{
    // kill is async-signal-safe; aimed at the process, it goes to a thread that takes it.
    kill(getpid(), g_forwardAs);
}

}  // namespace

void SignalWatcher::Forward(int signal, int as)
{
    struct sigaction current{};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    g_forwardAs = as;
    struct sigaction forward{};
    forward.sa_handler = ForwardHandler;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    sigaction(signal, &forward, nullptr);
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
