#include "platform/Backend.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>

namespace platform {
namespace {
Backend* g_backend = nullptr;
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

Backend* SetBackend(Backend* backend)
{
    Backend* previous = g_backend;
    g_backend = backend;
    return previous;
}

Backend& CurrentBackend()
{
    if (g_backend == nullptr) {
        // The program's start sets one before anything else runs: this is a program fault.
        std::fputs("corvalen: no platform backend is set\n", stderr);
        std::abort();
    }
    return *g_backend;
}

}  // namespace platform
