/*
 * Starts a private Xvfb as a child process, learns its display number through a pipe, and drives
 * programs on that display over one Xlib connection. The constructor must succeed before anything
 * else is called, because the other methods use the connection without checking it. Input methods
 * end in a sync, so the server has processed the event by the time they return. Characters and
 * keysyms pass through KeycodeFor, which may rebind a free key. The error handler swallows X
 * protocol errors, so a window that has vanished shows up as an empty or zero result and not as an
 * abort.
 */
#include "tests/e2e/XServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace e2e {
namespace {

// The keysym of one UTF-8 character: Latin-1 characters are their own keysym, others 0x01000000 + code point.
unsigned long KeysymOf(const std::string& text, std::size_t& i)
{
    // The cast matters where char is signed: 0xC3 would otherwise be negative and fail the range
    // tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    std::uint32_t code = byte(i);
    int extra = 0;
    // The lead byte gives the number of continuation bytes, and the mask leaves its payload bits.
    // For é, C3 A9: C3 & 1F is 3, then 3 << 6 | 29 gives 0xE9, returned as it is. For €, E2 82 AC
    // gives 0x20AC, returned as 0x010020AC.
    if (code >= 0xF0) { code &= 0x07; extra = 3; }
    else if (code >= 0xE0) { code &= 0x0F; extra = 2; }
    else if (code >= 0xC0) { code &= 0x1F; extra = 1; }
    ++i;
    // The size check ends a sequence cut off by the end of the text without reading past it. On
    // return i stands on the next unread byte, which is what Type's loop relies on.
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) code = code << 6 | (byte(i) & 0x3F);
    if (code < 0x100) return code;
    return 0x01000000ul + code;
}

// The game's windows come and go under our feet (a window may be gone between the listing
// and the question about it); Xlib's default handler would end the test program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Waits until the server has handled everything sent so far, errors included. False keeps events
// already queued on the connection.
void Sync(Display* display)
{
    XSync(display, False);
}

}  // namespace

// On failure m_error is set and m_display stays null, which is what Ok() tests. A child that was
// started is still ended by the destructor.
XServer::XServer(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "pipe failed";
        return;
    }
    m_server = fork();
    if (m_server == 0) {
        // The child keeps just the write end, which survives the exec because pipe() sets no
        // close-on-exec flag; its number is passed to -displayfd.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when the exec fails. _exit skips the exit handlers and stdio buffers the
        // child inherited from the test program.
        _exit(127);
    }
    // The parent must drop its copy of the write end. Otherwise a child that dies early would
    // never produce end of file, and the loop below would run until its deadline.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polling in slices of 200 ms lets the deadline be checked while nothing arrives. Digits are
    // read one at a time up to the newline; end of file also breaks out, leaving number empty if
    // Xvfb never started.
    while (std::chrono::steady_clock::now() < deadline && poll(&wait, 1, 200) >= 0) {
        char c = 0;
        if (wait.revents == 0) continue;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        m_error = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    m_name = ":" + number;
    // The handler is process-wide, so it covers other Xlib connections in the test program as
    // well.
    XSetErrorHandler(IgnoreErrors);
    m_display = XOpenDisplay(m_name.c_str());
    if (m_display == nullptr) {
        m_error = "cannot connect to Xvfb on " + m_name;
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        m_error = "Xvfb has no XTest";
        // Closing and clearing together makes Ok() false and keeps the destructor from closing the
        // connection twice.
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XServer::~XServer()
{
    // The connection goes first, while the server still lives, since Xlib ends the process when it
    // finds its server gone. The check on m_server matters because kill with -1 would signal every
    // process it may reach. waitpid reaps the child so that no zombie remains.
    if (m_display != nullptr) XCloseDisplay(m_display);
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
}

// Looks only at direct children of the root, in the bottom-to-top order XQueryTree returns, so the
// last entry is the topmost window.
std::vector<Window> XServer::WindowsOf(pid_t pid) const
{
    std::vector<Window> found;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands back format 32 items as longs, 8 bytes each on 64-bit Linux, hence the
            // read through unsigned long and not a 32-bit type.
            if (items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                found.push_back(children[i]);
            }
            XFree(data);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

void XServer::Geometry(Window window, int& x, int& y, int& width, int& height) const
{
    // Zeroed so that a window already gone reports a width and height of 0. The position is
    // translated separately, because the attributes hold it relative to the parent window.
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    Window child = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
}

std::string XServer::Title(Window window) const
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(m_display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

Image XServer::Screenshot(Window window) const
{
    Image image;
    int x = 0, y = 0, width = 0, height = 0;
    Geometry(window, x, y, width, height);
    XImage* shot = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
    // A failed grab, as for a window that has vanished, returns the Image as it was
    // default-constructed.
    if (shot == nullptr) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // The fixed shifts hold for masks of 0xFF0000, 0x00FF00 and 0x0000FF. Pixel 0x123456
            // becomes 0xFF123456, with alpha forced to opaque.
            const unsigned long p = XGetPixel(shot, col, row);
            const auto r = static_cast<std::uint32_t>((p & shot->red_mask) >> 16);
            const auto g = static_cast<std::uint32_t>((p & shot->green_mask) >> 8);
            const auto b = static_cast<std::uint32_t>(p & shot->blue_mask);
            image.At(col, row) = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    XDestroyImage(shot);
    return image;
}

void XServer::MoveTo(int x, int y) const
{
    // XTest takes a delay in milliseconds as its last argument; CurrentTime is 0, so the event
    // happens at once.
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    Sync(m_display);
}

void XServer::Button(bool down) const
{
    XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
    Sync(m_display);
}

// Returns a keycode that produces the keysym without a modifier, binding a free one if needed, or
// 0 when none is free. 'A' usually shares a key with 'a', whose plain level is 'a', so it gets a
// key of its own.
unsigned XServer::KeycodeFor(unsigned long keysym) const
{
    if (const KeyCode code = XKeysymToKeycode(m_display, keysym); code != 0) {
        // Only a keycode whose plain level is this keysym types it without a modifier.
        if (XkbKeycodeToKeysym(m_display, code, 0, 0) == keysym) return code;
    }
    // Bind the character to a keycode that carries nothing, as xdotool does.
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(m_display, &low, &high);
    KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    int spare = 0;
    // Searches from the top for a keycode with no keysym at any level. The map is a flat table
    // starting at low: with low 8 and perCode 7, entry 1 of keycode 10 is at 2 * 7 + 1 = 15.
    for (int code = high; code >= low && spare == 0; --code) {
        bool empty = true;
        for (int k = 0; k < perCode; ++k) empty = empty && map[(code - low) * perCode + k] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    if (spare == 0) return 0;
    // Filling both levels with the same keysym makes the key give this character whether or not
    // Shift is held.
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_display, spare, 2, both, 1);
    Sync(m_display);
    // Clients read the new mapping when its MappingNotify arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return static_cast<unsigned>(spare);
}

void XServer::Key(unsigned long keysym, bool down) const
{
    const unsigned code = KeycodeFor(keysym);
    if (code == 0) return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    Sync(m_display);
}

void XServer::Type(const std::string& utf8) const
{
    // KeysymOf advances i by at least one byte, so the loop needs no increment and a character
    // without a keycode can simply be skipped.
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned long keysym = KeysymOf(utf8, i);
        const unsigned code = KeycodeFor(keysym);
        if (code == 0) continue;
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        Sync(m_display);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        Sync(m_display);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void XServer::Focus(Window window) const
{
    // The server refuses focus for a window that is not viewable; that error goes to IgnoreErrors,
    // so the call then has no effect.
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    Sync(m_display);
}

void XServer::RequestClose(Window window) const
{
    // A window manager's close box sends WM_DELETE_WINDOW.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The window
    // stays until that client acts on the request.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    Sync(m_display);
}

void XServer::DestroyWindow(Window window) const
{
    XDestroyWindow(m_display, window);
    Sync(m_display);
}

// Builds the key event by hand and sends it to the window whatever has the focus. The server marks
// it as sent, so the receiver can tell it from XTest input. The state field stays 0 from the
// initialiser, meaning no modifiers.
void XServer::SendKey(Window window, unsigned long keysym, bool down) const
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // Supplies the root window and the pointer position, which a key event carries as well.
    XQueryPointer(m_display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    XEvent event{};
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = m_display;
    event.xkey.window = window;
    event.xkey.root = root;
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.x = x;
    event.xkey.y = y;
    event.xkey.x_root = rootX;
    event.xkey.y_root = rootY;
    event.xkey.same_screen = True;
    event.xkey.keycode = KeycodeFor(keysym);
    // True lets the event travel up to an ancestor when no client has selected key events on the
    // window itself.
    XSendEvent(m_display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    Sync(m_display);
}

}  // namespace e2e
