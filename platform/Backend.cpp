#include "platform/Backend.h"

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

void SetBackend(Backend* backend) { g_backend = backend; }

Backend& CurrentBackend() { return g_backend != nullptr ? *g_backend : DefaultBackend(); }

}  // namespace platform
