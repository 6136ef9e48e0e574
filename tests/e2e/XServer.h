// A private X server (Xvfb on a display number it picks itself) and one client connection to
// it, with the real input events (XTest) and window screenshots the suite drives the game by.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/Image.h"

namespace e2e {

class XServer {
public:
    // Starts Xvfb with one screen of `screen` (WIDTHxHEIGHTxDEPTH) and connects to it; fails
    // the test run (Ok() false, Error() says why) when Xvfb is missing or does not come up.
    explicit XServer(const std::string& screen = "1024x768x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Ok() const { return m_display != nullptr; }
    const std::string& Error() const { return m_error; }
    // ":N", for the DISPLAY of the programs started on it.
    const std::string& Name() const { return m_name; }
    Display* Connection() const { return m_display; }

    // The viewable top-level windows whose _NET_WM_PID is `pid`, in stacking order (bottom first).
    std::vector<Window> WindowsOf(pid_t pid) const;
    void Geometry(Window window, int& x, int& y, int& width, int& height) const;
    std::string Title(Window window) const;
    Image Screenshot(Window window) const;

    // Real input through XTest, at root coordinates.
    void MoveTo(int x, int y) const;
    void Button(bool down) const;
    void Key(unsigned long keysym, bool down) const;
    // Types the UTF-8 text key by key (a spare keycode is bound for a character the keymap lacks).
    void Type(const std::string& utf8) const;
    // What a window manager does: gives the window the keyboard focus, or asks it to close.
    void Focus(Window window) const;
    void RequestClose(Window window) const;
    // What another client may do: destroy the window outright (as `xdotool windowclose`
    // does), or send it a key event of its own making (as `xdotool key --window` does).
    void DestroyWindow(Window window) const;
    void SendKey(Window window, unsigned long keysym, bool down) const;

private:
    unsigned KeycodeFor(unsigned long keysym) const;

    pid_t m_server = -1;
    Display* m_display = nullptr;
    std::string m_name;
    std::string m_error;
};

}  // namespace e2e
