/*
 * Spawns the opener on a document's file URL and reports failures. Open itself reports a failed
 * start; after a good start a detached thread waits for the child, reports a bad ending and then
 * lowers the count of running openers. WaitForOpeners sleeps until that count, guarded by the
 * shared mutex, reaches zero.
 */
#include "platform/sdl/DocumentOpener.h"

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/Document.h"
#include "platform/sdl/FileUrl.h"

extern char** environ;

namespace platform::sdl {

namespace {

// The reason for an opener that ended with `status` (from waitpid), or empty for success.
std::string FailureOf(const std::string& program, int status)
{
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return {};
        return program + " failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    if (WIFSIGNALED(status)) {
        return program + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return program + " ended in an unknown way";
}

// The game blocks some signals on all its threads and may ignore others; the opener and the
// viewer it starts get the defaults back.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        // The actions of these two signals cannot be changed, so they stay out of the set to
        // reset.
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        // Without these flags the spawn would ignore both the mask and the set given above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

}  // namespace

DocumentOpener::DocumentOpener(std::string program, Report report)
    : m_program(std::move(program)), m_shared(std::make_shared<Shared>())
{
    m_shared->report = report ? std::move(report) : [](const std::string& line) {
        // Line and newline go out in one call, so lines from several waiting threads do not mix.
        const std::string whole = line + "\n";
        std::fputs(whole.c_str(), stderr);
        std::fflush(stderr);
    };
}

void DocumentOpener::Open(const std::filesystem::path& document)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(document, error);
    if (error) absolute = document;
    absolute = absolute.lexically_normal();

    const std::string url = FileUrl(absolute);
    std::vector<char*> argv{const_cast<char*>(m_program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const SpawnAttributes attributes;
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, m_program.c_str(), nullptr, attributes.Get(), argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted here.
    if (failed != 0) {
        std::string reason = failed == ENOENT
            ? m_program + " is not installed (the package xdg-utils has it)"
            : "cannot start " + m_program + ": " + std::strerror(failed);
        m_shared->report(UnopenedDocumentLine(absolute, reason));
        return;
    }

    {
        // Counted before the thread exists, so a WaitForOpeners right after Open cannot see zero
        // too early.
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->running;
    }
    std::thread([shared = m_shared, pid, program = m_program, absolute] {
        int status = 0;
        pid_t ended = 0;
        do {
            // A signal handler can interrupt the wait; giving up then would leave the child
            // unreaped and its failure untold.
            ended = waitpid(pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        if (ended == pid) {
            if (const std::string reason = FailureOf(program, status); !reason.empty()) {
                // Runs without the mutex, so reports of several openers may overlap, but before
                // the count drops, so WaitForOpeners returns only after it.
                shared->report(UnopenedDocumentLine(absolute, reason));
            }
        }
        const std::lock_guard lock(shared->mutex);
        --shared->running;
        shared->ended.notify_all();
    }).detach();
}

void DocumentOpener::WaitForOpeners()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->ended.wait(lock, [this] { return m_shared->running == 0; });
}

}  // namespace platform::sdl
