/* Press to picture, measured from outside the game: presses the mouse button through XTest at
 * the points given in turn and, for each press, times how long until the screen around that
 * point differs from what it showed before the press, read back from the X server.
 *
 *     press-pixel GAP_MS HALF X1 Y1 [X2 Y2 ...]
 *
 * Each press comes GAP_MS after the last release and looks at the square of 2 * HALF pixels
 * around its point (a player's clicks on two cells that are not neighbours each select one and
 * draw its mark). Twelve presses; each line: "press N: M ms". The figure includes the readback
 * of the square, a fraction of a millisecond.
 *
 * Build: cc -O2 press-pixel.c -o press-pixel -lX11 -lXtst */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kPresses = 12 };

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void Pause(double ms)
{
    struct timespec t = {(time_t)(ms / 1000), (long)((ms - 1000 * (long)(ms / 1000)) * 1e6)};
    nanosleep(&t, NULL);
}

/* The square's pixels, or NULL when the server cannot give them. */
static unsigned long* Grab(Display* display, Window root, int x, int y, int half)
{
    const int side = 2 * half;
    XImage* image = XGetImage(display, root, x - half, y - half, side, side, AllPlanes, ZPixmap);
    if (image == NULL) return NULL;
    unsigned long* pixels = malloc(sizeof *pixels * side * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) pixels[j * side + i] = XGetPixel(image, i, j);
    XDestroyImage(image);
    return pixels;
}

int main(int argc, char** argv)
{
    if (argc < 5 || argc % 2 == 0) {
        fprintf(stderr, "usage: press-pixel GAP_MS HALF X1 Y1 [X2 Y2 ...]\n");
        return 2;
    }
    const double gap = atof(argv[1]);
    const int half = atoi(argv[2]);
    const int points = (argc - 3) / 2;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "press-pixel: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const size_t bytes = sizeof(unsigned long) * 4 * half * half;
    for (int press = 0; press < kPresses; ++press) {
        const int x = atoi(argv[3 + 2 * (press % points)]);
        const int y = atoi(argv[4 + 2 * (press % points)]);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        Pause(gap);
        unsigned long* before = Grab(display, root, x, y, half);
        if (before == NULL) return 1;
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        const double pressed = Now();
        double seen = -1;
        while (Now() - pressed < 1000) {
            unsigned long* now = Grab(display, root, x, y, half);
            if (now == NULL) return 1;
            const int same = memcmp(before, now, bytes) == 0;
            free(now);
            if (!same) {
                seen = Now() - pressed;
                break;
            }
        }
        free(before);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        if (seen < 0) printf("press %d: nothing changed in 1000 ms\n", press + 1);
        else printf("press %d: %.2f ms\n", press + 1, seen);
        fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
