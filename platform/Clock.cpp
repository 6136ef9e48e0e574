/*
 * Forwards the tick count and the sleep to the current backend.
 */
#include "platform/Clock.h"

#include "platform/Backend.h"

namespace platform {

std::uint32_t GetTickCount() { return CurrentBackend().TickCount(); }

void Sleep(std::uint32_t ms) { CurrentBackend().Sleep(ms); }

}  // namespace platform
