// Keeps the chatter of system libraries (ALSA, Wayland) off the terminal while SDL probes
// for a device, so that a missing display or sound card is reported in our own one line.
#pragma once

namespace platform::sdl {

// While it lives, writes to file descriptor 2 go to /dev/null. Use it only while no other
// thread writes to stderr (start-up).
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};

}  // namespace platform::sdl
