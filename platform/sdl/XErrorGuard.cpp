#include "platform/sdl/XErrorGuard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace platform::sdl {
namespace {

XErrorHandler g_previous = nullptr;
bool g_installed = false;

// The game's windows, the latest ones; lock-free, since Xlib may call the handler on any
// thread that reads from its connection.
constexpr std::size_t kWatched = 16;
std::array<std::atomic<unsigned long>, kWatched> g_windows{};
std::atomic<std::size_t> g_nextSlot{0};
// The connections whose errors are counted, and their counts.
constexpr std::size_t kCounted = 8;
std::array<std::atomic<const void*>, kCounted> g_counted{};
std::array<std::atomic<unsigned long>, kCounted> g_errors{};

int CountedSlot(const void* display)
{
    if (display == nullptr) return -1;
    for (std::size_t i = 0; i < kCounted; ++i) {
        if (g_counted[i].load() == display) return static_cast<int>(i);
    }
    return -1;
}

bool IsWatched(unsigned long window)
{
    if (window == 0) return false;
    for (const std::atomic<unsigned long>& slot : g_windows) {
        if (slot.load(std::memory_order_relaxed) == window) return true;
    }
    return false;
}

int GuardedHandler(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && IsWatched(error->resourceid)) {
        return 0;
    }
    if (const int slot = CountedSlot(display); slot >= 0) {
        g_errors[static_cast<std::size_t>(slot)].fetch_add(1);
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

void InstallXErrorGuard()
{
    // Once only: installed again above SDL's own handler, which hands errors on to the guard,
    // the two would call each other for ever.
    if (g_installed) return;
    // SDL brings Xlib in (linked, or opened when its X11 driver starts); the game does not
    // link it. Only an Xlib that is already loaded is asked, so nothing more is loaded.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")); set != nullptr) {
        g_previous = set(&GuardedHandler);
        g_installed = true;
    }
    dlclose(xlib);  // SDL's own reference keeps the library loaded
}

void ExpectWindowMayVanish(unsigned long window)
{
    if (window == 0 || IsWatched(window)) return;
    g_windows[g_nextSlot.fetch_add(1) % kWatched].store(window, std::memory_order_relaxed);
}

void CountErrorsOf(const void* display, bool counting)
{
    if (display == nullptr) return;
    if (!counting) {
        if (const int slot = CountedSlot(display); slot >= 0) g_counted[static_cast<std::size_t>(slot)].store(nullptr);
        return;
    }
    for (std::size_t i = 0; i < kCounted; ++i) {
        const void* empty = nullptr;
        if (g_counted[i].compare_exchange_strong(empty, display)) {
            // Errors come to the handler on the connection's own thread, the one calling this.
            g_errors[i].store(0);
            return;
        }
    }
}

unsigned long CountedErrors(const void* display)
{
    const int slot = CountedSlot(display);
    // A connection with no slot left cannot be told about its errors: it counts as failed.
    return slot >= 0 ? g_errors[static_cast<std::size_t>(slot)].load() : 1;
}

}  // namespace platform::sdl
