#include "platform/sdl/XErrorGuard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace platform::sdl {
namespace {

XErrorHandler g_previous = nullptr;

int GuardedHandler(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

void InstallXErrorGuard()
{
    // SDL opens Xlib itself at run time; the game does not link it. Only an Xlib that is
    // already loaded is asked, so a Wayland or headless run loads nothing.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")); set != nullptr) {
        const XErrorHandler previous = set(&GuardedHandler);
        if (previous != &GuardedHandler) g_previous = previous;
    }
    dlclose(xlib);  // SDL's own reference keeps the library loaded
}

}  // namespace platform::sdl
