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

}  // namespace platform::sdl
