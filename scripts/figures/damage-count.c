/* Counts the pictures a window receives, seen from outside through the X DAMAGE extension:
 * every drawing request into the window (the game shows a frame with one image put) reports
 * its rectangle raw, and requests that arrive together within 1 ms count as one frame.
 * Prints "frames seconds rectangles busy_seconds longest_gap_ms" after SECONDS of watching,
 * where busy time sums the spaces between frames of at most 100 ms (the game drawing on).
 *
 *     damage-count WINDOW_ID SECONDS
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: damage-count WINDOW_ID SECONDS\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double seconds = atof(argv[2]);
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "damage-count: no X display\n");
        return 1;
    }
    int event_base, error_base;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "damage-count: the X server has no DAMAGE extension\n");
        return 1;
    }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);

    const double start = now();
    double last = -1;
    long frames = 0, rectangles = 0;
    double busy = 0, longest = 0, previous_frame = -1;
    struct pollfd fd = {.fd = ConnectionNumber(display), .events = POLLIN};
    for (;;) {
        const double left = start + seconds - now();
        if (left <= 0) break;
        if (XPending(display) == 0) {
            poll(&fd, 1, (int)(left * 1000) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base + XDamageNotify) continue;
        const double t = now();
        ++rectangles;
        if (last < 0 || t - last > 0.001) {
            ++frames;
            if (previous_frame >= 0) {
                const double gap = t - previous_frame;
                if (gap <= 0.1) busy += gap;
                if (gap > longest) longest = gap;
            }
            previous_frame = t;
        }
        last = t;
    }
    printf("%ld %.3f %ld %.3f %.1f\n", frames, now() - start, rectangles, busy, longest * 1000);
    XCloseDisplay(display);
    return 0;
}
