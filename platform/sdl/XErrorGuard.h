// Keeps harmless X errors from ending the game: Xlib's default handler answers every error
// with exit(1). Two kinds are harmless: SDL wakes its own event wait by sending an event to a
// window from a second X connection, and when that window has just been closed the request
// fails with BadWindow; and a window of the game that another client destroyed (as
// `xdotool windowclose` does) fails every request SDL still makes of it until the game has
// let it go.
#pragma once

namespace platform::sdl {

// Installs the guard once Xlib is loaded; otherwise does nothing (call again later). Called
// before SDL starts its X11 driver, SDL keeps the guard as the handler it hands errors on to
// and puts back when it shuts down, when the late error arrives. Every other X error still
// goes to the handler that was there before.
void InstallXErrorGuard();

// From now on a BadWindow or BadDrawable error about the X window `window`, one of the
// game's own, means only that someone else destroyed it, and is dropped. The game's own
// requests never name a window of its own that it has destroyed itself.
void ExpectWindowMayVanish(unsigned long window);

// Every other error on the X connection `display` (a Display*) is counted instead of handed
// on while `counting`: a connection of the game's own, which gives up on its first error.
void CountErrorsOf(const void* display, bool counting);
unsigned long CountedErrors(const void* display);

}  // namespace platform::sdl
