// Starts a program and watches the X server from outside: prints the milliseconds from just
// before the program's start to the moment its first top-level window is mapped, and to the
// moment that window first shows a non-black pixel on its middle row (its first frame).
// Then ends the program. Needs a display whose root is black (Xvfb -br).
//
//     first-frame-watch PROGRAM [ARG...]      prints: "map_ms frame_ms"
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int IgnoreErrors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

// Whether the middle row of the window shows anything but black.
static int ShowsFrame(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width <= 0 || a.height <= 0) return 0;
    XImage* row = XGetImage(d, w, 0, a.height / 2, (unsigned)a.width, 1, AllPlanes, ZPixmap);
    if (row == NULL) return 0;
    int lit = 0;
    for (int x = 0; x < a.width && !lit; ++x) lit = (XGetPixel(row, x, 0) & 0xFFFFFF) != 0;
    XDestroyImage(row);
    return lit;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "first-frame-watch: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    // Every top-level window mapped so far (toolkits may map small helper windows too);
    // the first of them to show a frame counts.
    enum { kMaxWindows = 16 };
    Window windows[kMaxWindows];
    int count = 0;
    double mapped = -1, framed = -1;
    const double deadline = start + 20000;
    while (framed < 0 && NowMs() < deadline) {
        if (count == 0) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            if (!XPending(d)) poll(&p, 1, 50);
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect && count < kMaxWindows) {
                if (count == 0) mapped = NowMs();
                windows[count++] = e.xmap.window;
            }
        }
        for (int i = 0; i < count && framed < 0; ++i) {
            if (ShowsFrame(d, windows[i])) framed = NowMs();
        }
        if (count > 0 && framed < 0) {
            struct timespec pause = {0, 250000};
            nanosleep(&pause, NULL);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(d);
    if (framed < 0) {
        fprintf(stderr, "first-frame-watch: no frame within 20 s\n");
        return 1;
    }
    printf("%.1f %.1f\n", mapped - start, framed - start);
    return 0;
}
