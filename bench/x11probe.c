/* The physical limit of a scrolling bar under X11, and two waits the benchmarks time with.
 *
 *   x11probe scroll [width] [height] [interval-ms] [seconds]
 *       a bar at the top left that, every interval, copies itself one pixel to the left and
 *       draws the one new column from a server-side pixmap: the least a ticker can ask of the
 *       X server and of the CPU at that speed
 *   x11probe wait-map <window name> [timeout-s]
 *       waits for a top-level window of that name ("*": any) to be mapped; prints
 *       CLOCK_MONOTONIC seconds
 *   x11probe wait-change <x> <y> <width> <height> <background, hex> [timeout-s]
 *       polls that rectangle of the root window until it shows the background alone, then
 *       until it shows anything else; prints CLOCK_MONOTONIC seconds of the poll that saw it
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static Display *open_display(void) {
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11probe: cannot open display\n");
        exit(2);
    }
    return d;
}

static int scroll(int width, int height, int interval_ms, double seconds) {
    Display *d = open_display();
    int screen = DefaultScreen(d);
    XSetWindowAttributes attrs;
    attrs.override_redirect = True;
    attrs.background_pixel = 0xC0;
    Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                             CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel, &attrs);
    XStoreName(d, w, "x11probe");
    Pixmap source =
        XCreatePixmap(d, w, (unsigned)width, (unsigned)height, (unsigned)DefaultDepth(d, screen));
    GC gc = XCreateGC(d, w, 0, NULL);
    XSetForeground(d, gc, 0xC0);
    XFillRectangle(d, source, gc, 0, 0, (unsigned)width, (unsigned)height);
    XSetForeground(d, gc, 0xFFFFFF);
    for (int x = 0; x < width; x += 200)
        XDrawString(d, source, gc, x, height - 5, "headline of the probe", 21);
    XSetGraphicsExposures(d, gc, False);
    XMapWindow(d, w);
    XFlush(d);

    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const double end = now() + seconds;
    for (int column = 0; now() < end; column = (column + 1) % width) {
        XCopyArea(d, w, w, gc, 1, 0, (unsigned)width - 1, (unsigned)height, 0, 0);
        XCopyArea(d, source, w, gc, column, 0, 1, (unsigned)height, width - 1, 0);
        XFlush(d);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        next.tv_nsec += (long)interval_ms * 1000000L;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
    XCloseDisplay(d);
    return 0;
}

static int is_named(Display *d, Window w, const char *name) {
    if (strcmp(name, "*") == 0)
        return 1;
    char *found = NULL;
    int same = XFetchName(d, w, &found) && found && strcmp(found, name) == 0;
    if (found)
        XFree(found);
    return same;
}

static int wait_map(const char *name, double timeout) {
    Display *d = open_display();
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    /* A window mapped before the selection took effect is found by one look at the tree. */
    Window parent, *children = NULL;
    unsigned count = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                is_named(d, children[i], name)) {
                printf("%.6f\n", now());
                return 0;
            }
        }
        XFree(children);
    }
    const double end = now() + timeout;
    while (now() < end) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && is_named(d, e.xmap.window, name)) {
                printf("%.6f\n", now());
                return 0;
            }
        }
        struct timespec pause = {0, 1000000L};
        nanosleep(&pause, NULL);
    }
    fprintf(stderr, "x11probe: no window \"%s\" mapped\n", name);
    return 1;
}

static int all_pixels(XImage *image, int width, int height, unsigned long pixel) {
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (XGetPixel(image, i, j) != pixel)
                return 0;
    return 1;
}

/* Waits until the rectangle shows the background alone (the bar is up), then until it shows
 * anything else (a headline has entered). */
static int wait_change(int x, int y, int width, int height, unsigned long background,
                       double timeout) {
    Display *d = open_display();
    Window root = DefaultRootWindow(d);
    const double end = now() + timeout;
    int bar_seen = 0;
    while (now() < end) {
        XImage *image =
            XGetImage(d, root, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (!image)
            return 2;
        const int plain = all_pixels(image, width, height, background);
        XDestroyImage(image);
        if (bar_seen && !plain) {
            printf("%.6f\n", now());
            return 0;
        }
        bar_seen = bar_seen || plain;
        struct timespec pause = {0, 2000000L};
        nanosleep(&pause, NULL);
    }
    fprintf(stderr, "x11probe: no change in %dx%d+%d+%d\n", width, height, x, y);
    return 1;
}

int main(int argc, char **argv) {
    if (argc >= 2 && strcmp(argv[1], "scroll") == 0)
        return scroll(argc > 2 ? atoi(argv[2]) : 1920, argc > 3 ? atoi(argv[3]) : 21,
                      argc > 4 ? atoi(argv[4]) : 10, argc > 5 ? atof(argv[5]) : 3600);
    if (argc >= 3 && strcmp(argv[1], "wait-map") == 0)
        return wait_map(argv[2], argc > 3 ? atof(argv[3]) : 10);
    if (argc >= 7 && strcmp(argv[1], "wait-change") == 0)
        return wait_change(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]),
                           strtoul(argv[6], NULL, 16), argc > 7 ? atof(argv[7]) : 10);
    fprintf(stderr, "usage: x11probe scroll [w] [h] [ms] | wait-map <name> [s] | "
                    "wait-change <x> <y> <w> <h> <bg> [s]\n");
    return 2;
}
