/* Press to sound, measured from outside the game: records a PulseAudio source (the null
 * sink's monitor, which carries every sample written to that sink as the sink plays it),
 * presses the mouse button through XTest at the points given in turn, and for each press
 * prints the milliseconds until the first sample that is not silent.
 *
 *     press-sound SOURCE GAP_MS X1 Y1 [X2 Y2 ...]
 *
 * Each press comes once the sink has been silent for GAP_MS, and goes to the next point of
 * the list (a player's clicks on two cells that are not neighbours each select and sound).
 * Twelve presses; each line: "press N: M ms". A sample's time is when its fragment of the
 * recording arrived, less the samples after it in that fragment: the figure includes the
 * monitor's own delivery (a few milliseconds at most with the small fragments asked for).
 *
 * Build: cc -O2 press-sound.c -o press-sound -lX11 -lXtst -lpulse-simple -lpulse -lpthread */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kRate = 44100, kFragment = 64, kPresses = 12, kThreshold = 64 };

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static double g_lastSound = 0;   /* time of the last sample that was not silent */
static double g_firstAfter = 0;  /* first loud sample at or after g_pressAt */
static double g_pressAt = 0;

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void* Record(void* source)
{
    const pa_sample_spec format = {.format = PA_SAMPLE_S16LE, .rate = kRate, .channels = 1};
    const pa_buffer_attr attr = {.maxlength = (uint32_t)-1, .fragsize = kFragment * 2};
    int error = 0;
    pa_simple* stream = pa_simple_new(NULL, "press-sound", PA_STREAM_RECORD, source, "monitor", &format, NULL, &attr,
                                      &error);
    if (stream == NULL) {
        fprintf(stderr, "press-sound: cannot record %s: %s\n", (const char*)source, pa_strerror(error));
        exit(1);
    }
    int16_t samples[kFragment];
    for (;;) {
        if (pa_simple_read(stream, samples, sizeof samples, &error) < 0) {
            fprintf(stderr, "press-sound: %s\n", pa_strerror(error));
            exit(1);
        }
        const double arrived = Now();
        pthread_mutex_lock(&g_lock);
        for (int i = 0; i < kFragment; ++i) {
            if (abs(samples[i]) < kThreshold) continue;
            const double at = arrived - (kFragment - 1 - i) * 1e3 / kRate;
            g_lastSound = at;
            if (g_pressAt != 0 && g_firstAfter == 0 && at >= g_pressAt) g_firstAfter = at;
        }
        pthread_mutex_unlock(&g_lock);
    }
    return NULL;
}

static void Pause(double ms)
{
    struct timespec t = {.tv_sec = (time_t)(ms / 1e3), .tv_nsec = (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv)
{
    if (argc < 5 || argc % 2 != 1) {
        fprintf(stderr, "usage: press-sound SOURCE GAP_MS X1 Y1 [X2 Y2 ...]\n");
        return 2;
    }
    const double gap = atof(argv[2]);
    const int points = (argc - 3) / 2;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "press-sound: no X display\n");
        return 1;
    }
    pthread_t recorder;
    pthread_create(&recorder, NULL, Record, argv[1]);
    Pause(500);  /* the recording runs */

    for (int n = 0; n < kPresses; ++n) {
        /* Silent for the gap first. */
        for (;;) {
            pthread_mutex_lock(&g_lock);
            const double quiet = Now() - g_lastSound;
            pthread_mutex_unlock(&g_lock);
            if (quiet >= gap) break;
            Pause(gap - quiet);
        }
        const int p = n % points;
        XTestFakeMotionEvent(display, -1, atoi(argv[3 + 2 * p]), atoi(argv[4 + 2 * p]), CurrentTime);
        XSync(display, False);
        Pause(20);
        pthread_mutex_lock(&g_lock);
        g_firstAfter = 0;
        g_pressAt = Now();
        pthread_mutex_unlock(&g_lock);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        double heard = 0;
        for (int wait = 0; wait < 2000 && heard == 0; ++wait) {
            Pause(1);
            pthread_mutex_lock(&g_lock);
            heard = g_firstAfter;
            pthread_mutex_unlock(&g_lock);
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        pthread_mutex_lock(&g_lock);
        const double pressed = g_pressAt;
        g_pressAt = 0;
        pthread_mutex_unlock(&g_lock);
        if (heard == 0) {
            printf("press %d: silent\n", n + 1);
        } else {
            printf("press %d: %.1f ms\n", n + 1, heard - pressed);
        }
        fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
