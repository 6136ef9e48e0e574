// Keeps a harmless X error from ending the game: SDL wakes its own event wait by sending an
// event to a window from a second X connection, and when that window has just been closed
// the request fails with BadWindow, which Xlib's default handler answers with exit(1).
#pragma once

namespace platform::sdl {

// Installs the guard when SDL has loaded Xlib (its X11 driver runs); otherwise does nothing.
// Every other X error still goes to the handler that was there before.
void InstallXErrorGuard();

}  // namespace platform::sdl
