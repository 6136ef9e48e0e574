// The millisecond tick count that every timing rule of the game reads, and the sleep that only
// the message loops use (the game itself never waits: what takes time is a step the loop runs).
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; wraps at 2^32, so always subtract as uint32_t.
std::uint32_t GetTickCount();

// Blocks the calling (only) thread for `ms` milliseconds.
void Sleep(std::uint32_t ms);

}  // namespace platform
