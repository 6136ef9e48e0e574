/*
 * Points descriptor 2 at /dev/null on construction and restores the saved copy on destruction.
 */
#include "platform/sdl/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform::sdl {

QuietStderr::QuietStderr()
{
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    m_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved >= 0) dup2(null, STDERR_FILENO);
    close(null);
}

QuietStderr::~QuietStderr()
{
    // Without a saved copy stderr was not redirected, so nothing needs restoring.
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
}

}  // namespace platform::sdl
