// Keeps a harmless X error from ending the game: SDL wakes its own event wait by sending an
// event to a window from a second X connection, and when that window has just been closed
// the request fails with BadWindow, which Xlib's default handler answers with exit(1).
#pragma once

namespace platform::sdl {

// Installs the guard once Xlib is loaded; otherwise does nothing (call again later). Called
// before SDL starts its X11 driver, SDL keeps the guard as the handler it hands errors on to
// and puts back when it shuts down, when the late error arrives. Every other X error still
// goes to the handler that was there before.
void InstallXErrorGuard();

}  // namespace platform::sdl
