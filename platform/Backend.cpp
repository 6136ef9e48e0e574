#include "platform/Backend.h"

#include <time.h>
#include <unistd.h>

#include <exception>
#include <random>

#include "platform/headless/HeadlessBackend.h"

namespace platform {
namespace {
Backend* g_backend = nullptr;

// Board and graphics code runs in tests that set nothing up; it gets a quiet virtual clock.
headless::HeadlessBackend& DefaultBackend()
{
    static headless::HeadlessBackend backend;
    return backend;
}
}  // namespace

std::uint32_t Backend::RandomSeed()
{
    try {
        return std::random_device{}();
    } catch (const std::exception&) {
        // No entropy source (no getrandom, no /dev/urandom in a bare chroot): the wall clock
        // in nanoseconds, with the process id for two starts within one clock step.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const std::uint64_t nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                                          static_cast<std::uint64_t>(now.tv_nsec);
        const std::uint64_t mixed = nanoseconds ^ (static_cast<std::uint64_t>(getpid()) << 32);
        return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
    }
}

void SetBackend(Backend* backend) { g_backend = backend; }

Backend& CurrentBackend() { return g_backend != nullptr ? *g_backend : DefaultBackend(); }

}  // namespace platform
