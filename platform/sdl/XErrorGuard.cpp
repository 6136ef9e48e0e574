#include "platform/sdl/XErrorGuard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace platform::sdl {
namespace {

XErrorHandler g_previous = nullptr;
bool g_installed = false;

int GuardedHandler(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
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

}  // namespace platform::sdl
