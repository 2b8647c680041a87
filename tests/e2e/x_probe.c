/* Waits on the game's X window by events instead of fixed sleeps, and does the
 * end-to-end tests' other small X chores in one light process each.
 *
 *   x_probe find PREFIX
 *     Prints the id of the last viewable window (depth first in stacking order,
 *     as xdotool search --onlyvisible walks them) whose title begins with
 *     PREFIX, in any case; exit code 1 when there is none.
 *   x_probe name WINDOW
 *     Prints the window's title (_NET_WM_NAME, else WM_NAME).
 *   x_probe size WINDOW
 *     Prints "W H", the size of its client area.
 *   x_probe focus WINDOW TIMEOUT_MS
 *     Gives the window the keyboard focus and waits until it has it.
 *   x_probe sync WINDOW TIMEOUT_MS
 *     Sends the window a _NET_WM_PING, as a window manager does, and waits for
 *     the game's answer. The X server hands a client its events in order and
 *     the game answers a ping while it reads its queue, so the answer means it
 *     has read every key and pointer event that reached the server before.
 *   x_probe settle WINDOW QUIET_MS LATE_MS TIMEOUT_MS FILE
 *     Waits until the game idles: it answers pings one after the other, none
 *     later than LATE_MS (a game inside a timed pause does not read its queue),
 *     and the picture below the frames-per-second box stays the same for
 *     QUIET_MS. Writes that picture to FILE as raw RGB and prints "W H".
 *   x_probe still WINDOW QUIET_MS TIMEOUT_MS FILE
 *     As settle for a window that takes no pings (a compositor's output, with
 *     the game's window inside it): the picture below its top twentieth stays
 *     the same for QUIET_MS.
 *   x_probe grab WINDOW FILE
 *     Writes the client area to FILE as raw RGB (8 bits a channel, rows top
 *     down) and prints "W H".
 *   x_probe keysym NAME
 *     Puts the keysym (dead_acute, say) on an unused keycode unless a keycode
 *     has it already, and prints the keycode: a game started afterwards reads
 *     the keyboard with it.
 * And on such a raw RGB file W pixels wide, for each box x1 <= x < x2,
 * y1 <= y < y2 (cut to the picture), on one line:
 *   x_probe count FILE W X1 Y1 X2 Y2 RRGGBB...  how many pixels have that colour
 *     (~RRGGBB: how many are that colour's ink, text of that colour drawn at
 *     least half opaque over a dark background: each channel of 0x80 or more
 *     at least half its value, each other channel at most its value + 8)
 *   x_probe digest FILE W X1 Y1 X2 Y2...        a digest of the box's pixels
 *   x_probe changed FILE REFERENCE W [TOLERANCE]
 *     Prints "X1 Y1 X2 Y2", the smallest box x1 <= x < x2, y1 <= y < y2
 *     holding every row and column in which 32 pixels or more differ from the
 *     same-sized REFERENCE by more than TOLERANCE (default 24) in a channel:
 *     what a compositor's output shows of windows over its background,
 *     leaving out a pointer it draws, a background's faint changes and the
 *     faint ends of shadows; "none" when none do.
 *
 *   x_probe serve
 *     Runs such commands read from stdin (see serve below), for a whole script.
 *
 * WINDOW is decimal or 0x hex; DISPLAY comes from the environment. Exit codes:
 * 0 done, 1 timed out, 2 usage or unreadable file, 3 the window is gone or not
 * viewable, 4 the window takes no pings, 5 no display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Window window;
static Atom wm_protocols, net_wm_ping;
static int x_error;  /* the last error code the server sent */

static int note_error(Display* d, XErrorEvent* e) {
    (void)d;
    x_error = e->error_code;
    return 0;
}

static long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

/* The window's events we need: its destruction. Fails when it is gone. */
static int watch_window(void) {
    x_error = 0;
    XSelectInput(display, window, StructureNotifyMask);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    return x_error == 0;
}

static int takes_pings(void) {
    Atom* protocols = NULL;
    int n = 0, found = 0;
    if (XGetWMProtocols(display, window, &protocols, &n)) {
        for (int i = 0; i < n; ++i) found |= protocols[i] == net_wm_ping;
        XFree(protocols);
    }
    return found;
}

/* One ping and its answer: 0 answered, 1 not within the deadline, 3 gone. */
static int ping(long deadline) {
    static long stamp = 0;
    if (stamp == 0) stamp = (long)getpid() << 12;
    ++stamp;
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = wm_protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)net_wm_ping;
    ev.xclient.data.l[1] = stamp;
    ev.xclient.data.l[2] = (long)window;
    x_error = 0;
    XSendEvent(display, window, False, NoEventMask, &ev);
    XSync(display, False);
    if (x_error) return 3;
    for (;;) {
        while (XPending(display)) {
            XNextEvent(display, &ev);
            if (ev.type == DestroyNotify && ev.xdestroywindow.window == window) return 3;
            if (ev.type == ClientMessage && ev.xclient.message_type == wm_protocols &&
                ev.xclient.data.l[0] == (long)net_wm_ping && ev.xclient.data.l[1] == stamp) {
                return 0;
            }
        }
        long left = deadline - now_ms();
        if (left <= 0) return 1;
        struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, (int)(left < 50 ? left : 50));
    }
}

/* The client area as raw RGB in a buffer of w * h * 3 bytes; NULL when the
 * window cannot be read (gone, or not viewable). */
static unsigned char* capture(int* w, int* h) {
    XWindowAttributes a;
    x_error = 0;
    if (!XGetWindowAttributes(display, window, &a) || x_error || a.map_state != IsViewable) return NULL;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image || x_error) {
        if (image) XDestroyImage(image);
        return NULL;
    }
    unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    int shift[3], bits[3];
    for (int c = 0; c < 3; ++c) {
        shift[c] = 0;
        bits[c] = 0;
        while (masks[c] && !((masks[c] >> shift[c]) & 1)) ++shift[c];
        while ((masks[c] >> (shift[c] + bits[c])) & 1) ++bits[c];
    }
    unsigned char* rgb = malloc((size_t)a.width * a.height * 3);
    if (!rgb) abort();
    unsigned char* out = rgb;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            for (int c = 0; c < 3; ++c) {
                unsigned long v = (pixel & masks[c]) >> shift[c];
                /* scaled to 8 bits as an 8-bit screen shows it */
                *out++ = (unsigned char)(bits[c] >= 8 ? v >> (bits[c] - 8) : v * 255 / ((1ul << bits[c]) - 1));
            }
        }
    }
    XDestroyImage(image);
    *w = a.width;
    *h = a.height;
    return rgb;
}

static int save(const char* file, const unsigned char* rgb, int w, int h) {
    FILE* f = fopen(file, "wb");
    if (!f) return 0;
    size_t n = (size_t)w * h * 3;
    int ok = fwrite(rgb, 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

/* FNV-1a of the size and of the rows below the frames-per-second box (the top
 * twentieth of the height and one row more), which an idle screen redraws. */
static uint64_t digest(const unsigned char* rgb, int w, int h) {
    uint64_t d = 1469598103934665603ull;
    int skip = h / 20 + 1;
    if (skip > h) skip = h;
    const unsigned char* p = rgb + (size_t)skip * w * 3;
    const unsigned char* end = rgb + (size_t)h * w * 3;
    d = (d ^ (uint64_t)w) * 1099511628211ull;
    d = (d ^ (uint64_t)h) * 1099511628211ull;
    for (; p < end; ++p) d = (d ^ *p) * 1099511628211ull;
    return d;
}

static int settle(long quiet, long late, long deadline, const char* file) {
    unsigned char* last = NULL;
    int w = 0, h = 0;
    uint64_t last_digest = 0;
    long quiet_since = 0;
    int answers = 0;  /* prompt answers since the picture last changed */
    for (;;) {
        long sent = now_ms();
        int rc = ping(deadline);
        if (rc != 0) {
            free(last);
            return rc;
        }
        long answered = now_ms();
        int nw, nh;
        unsigned char* rgb = capture(&nw, &nh);
        if (!rgb) {
            free(last);
            return 3;
        }
        uint64_t d = digest(rgb, nw, nh);
        if (!last || d != last_digest || answered - sent > late) {
            quiet_since = answered;
            answers = 0;
        } else {
            ++answers;
        }
        free(last);
        last = rgb;
        w = nw;
        h = nh;
        last_digest = d;
        if (answers >= 3 && answered - quiet_since >= quiet) break;
        if (answered >= deadline) {
            free(last);
            return 1;
        }
        usleep(10000);
    }
    int ok = save(file, last, w, h);
    free(last);
    if (!ok) {
        fprintf(stderr, "x_probe: cannot write %s\n", file);
        return 2;
    }
    printf("%d %d\n", w, h);
    return 0;
}

static int still(long quiet, long deadline, const char* file) {
    unsigned char* last = NULL;
    int w = 0, h = 0;
    uint64_t last_digest = 0;
    long quiet_since = now_ms();
    for (;;) {
        int nw, nh;
        unsigned char* rgb = capture(&nw, &nh);
        long now = now_ms();
        if (!rgb) {
            free(last);
            return 3;
        }
        uint64_t d = digest(rgb, nw, nh);
        if (!last || d != last_digest) quiet_since = now;
        free(last);
        last = rgb;
        w = nw;
        h = nh;
        last_digest = d;
        if (now - quiet_since >= quiet) break;
        if (now >= deadline) {
            free(last);
            return 1;
        }
        usleep(20000);
    }
    int ok = save(file, last, w, h);
    free(last);
    if (!ok) return 2;
    printf("%d %d\n", w, h);
    return 0;
}

/* A whole file in a new buffer, its length in *size; NULL when unreadable. */
static unsigned char* read_whole(const char* file, long* size) {
    FILE* f = fopen(file, "rb");
    unsigned char* bytes = NULL;
    *size = -1;
    if (f && fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) >= 0) {
        rewind(f);
        bytes = malloc((size_t)*size + 1);
        if (bytes && fread(bytes, 1, (size_t)*size, f) != (size_t)*size) *size = -1;
    }
    if (f) fclose(f);
    if (bytes && *size >= 0) return bytes;
    free(bytes);
    fprintf(stderr, "x_probe: cannot read %s\n", file);
    return NULL;
}

/* changed: the box of the pixels of a raw RGB file that differ from another. */
static int changed_box(int argc, char** argv) {
    long size = 0, ref_size = 0, w = atol(argv[3]);
    const int tolerance = argc > 4 ? atoi(argv[4]) : 24;
    unsigned char* rgb = read_whole(argv[1], &size);
    unsigned char* ref = read_whole(argv[2], &ref_size);
    if (!rgb || !ref || size != ref_size || w <= 0) {
        free(rgb);
        free(ref);
        return 2;
    }
    long h = size / (w * 3), x1 = w, y1 = h, x2 = 0, y2 = 0;
    long* in_column = calloc((size_t)w, sizeof(long));
    for (long y = 0; y < h; ++y) {
        long in_row = 0;
        for (long x = 0; x < w; ++x) {
            const unsigned char* p = rgb + (y * w + x) * 3;
            const unsigned char* q = ref + (y * w + x) * 3;
            if (abs(p[0] - q[0]) <= tolerance && abs(p[1] - q[1]) <= tolerance && abs(p[2] - q[2]) <= tolerance) {
                continue;
            }
            ++in_row;
            ++in_column[x];
        }
        if (in_row >= 32) {
            if (y < y1) y1 = y;
            y2 = y + 1;
        }
    }
    for (long x = 0; x < w; ++x) {
        if (in_column[x] < 32) continue;
        if (x < x1) x1 = x;
        x2 = x + 1;
    }
    free(in_column);
    free(rgb);
    free(ref);
    if (x2 == 0 || y2 == 0) {
        printf("none\n");
    } else {
        printf("%ld %ld %ld %ld\n", x1, y1, x2, y2);
    }
    return 0;
}

/* count and digest (argv[0]): boxes of a raw RGB file. */
static int file_boxes(int argc, char** argv) {
    int counting = !strcmp(argv[0], "count");
    long size = -1;
    unsigned char* rgb = read_whole(argv[1], &size);
    if (!rgb) return 2;
    long w = atol(argv[2]);
    long h = w > 0 ? size / (w * 3) : 0;
    int per_box = counting ? 5 : 4;
    for (int at = 3; at + per_box <= argc; at += per_box) {
        long x1 = atol(argv[at]), y1 = atol(argv[at + 1]), x2 = atol(argv[at + 2]), y2 = atol(argv[at + 3]);
        if (x1 < 0) x1 = 0;
        if (y1 < 0) y1 = 0;
        if (x2 > w) x2 = w;
        if (y2 > h) y2 = h;
        const char* colour = counting ? argv[at + 4] : "0";
        int ink = colour[0] == '~';
        unsigned long want = strtoul(colour + ink, NULL, 16);
        long n = 0;
        uint64_t d = 1469598103934665603ull;
        for (long y = y1; y < y2; ++y) {
            for (long x = x1; x < x2; ++x) {
                const unsigned char* p = rgb + (y * w + x) * 3;
                if (counting && ink) {
                    int all = 1;
                    for (int c = 0; c < 3; ++c) {
                        unsigned v = (unsigned)(want >> (16 - 8 * c)) & 0xFF;
                        all &= v >= 0x80 ? p[c] >= v / 2 : p[c] <= v + 8;
                    }
                    n += all;
                } else if (counting) {
                    n += ((unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2]) == want;
                } else {
                    for (int c = 0; c < 3; ++c) d = (d ^ p[c]) * 1099511628211ull;
                }
            }
        }
        if (at > 3) putchar(' ');
        if (counting) {
            printf("%ld", n);
        } else {
            printf("%016llx", (unsigned long long)d);
        }
    }
    putchar('\n');
    free(rgb);
    return 0;
}

/* The window's title: _NET_WM_NAME (UTF-8), else WM_NAME; NULL when it has none.
 * The caller frees it with XFree. */
static char* title_of(Window w) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom names[2] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (int i = 0; i < 2; ++i) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* value = NULL;
        x_error = 0;
        if (XGetWindowProperty(display, w, names[i], 0, 4096, False, i == 0 ? utf8 : AnyPropertyType, &type,
                               &format, &n, &after, &value) == Success &&
            !x_error && value && format == 8 && n > 0) {
            return (char*)value;
        }
        if (value) XFree(value);
    }
    return NULL;
}

/* Depth first in stacking order, as xdotool searches: the last viewable window
 * whose title begins with PREFIX (in any case) below `w`. */
static void find_below(Window w, const char* prefix, Window* found) {
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    x_error = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &n) || x_error) return;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        x_error = 0;
        if (XGetWindowAttributes(display, children[i], &a) && !x_error && a.map_state == IsViewable) {
            char* title = title_of(children[i]);
            if (title && !strncasecmp(title, prefix, strlen(prefix))) *found = children[i];
            if (title) XFree(title);
        }
        find_below(children[i], prefix, found);
    }
    if (children) XFree(children);
}

/* Gives the window the keyboard focus, as xdotool windowfocus --sync does. */
static int focus(long deadline) {
    for (;;) {
        x_error = 0;
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        if (x_error == BadWindow) return 3;
        Window has;
        int revert;
        XGetInputFocus(display, &has, &revert);
        if (has == window) return 0;
        if (now_ms() >= deadline) return 1;
        usleep(10000);
    }
}

static int open_display(void) {
    if (display) return 1;
    /* A busy X server now and then turns a new client away: try again for a while. */
    for (int tries = 0; !(display = XOpenDisplay(NULL)); ++tries) {
        if (tries == 100) {
            fprintf(stderr, "x_probe: cannot open display\n");
            return 0;
        }
        usleep(20000);
    }
    XSetErrorHandler(note_error);
    wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    net_wm_ping = XInternAtom(display, "_NET_WM_PING", False);
    return 1;
}

/* Puts the keysym named NAME on a keycode unless one has it already (a layout
 * with dead keys, say, for a game started afterwards); prints the keycode. */
static int put_keysym(const char* name) {
    KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) return 2;
    KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) {
        int low = 0, high = 0, per_code = 0;
        XDisplayKeycodes(display, &low, &high);
        KeySym* map = XGetKeyboardMapping(display, (KeyCode)low, high - low + 1, &per_code);
        if (!map) return 3;
        for (int k = high; k >= low && code == 0; --k) {
            int unused = 1;
            for (int i = 0; i < per_code; ++i) unused &= map[(k - low) * per_code + i] == NoSymbol;
            if (unused) code = (KeyCode)k;
        }
        XFree(map);
        if (code == 0) return 3;
        KeySym both[2] = {sym, sym};
        XChangeKeyboardMapping(display, code, 2, both, 1);
        XSync(display, False);
    }
    printf("%d\n", code);
    return 0;
}

/* One command, argv[0] being its name; its output on stdout. */
static int run(int argc, char** argv) {
    const char* cmd = argc > 0 ? argv[0] : "";
    if ((argc >= 8 && (argc - 3) % 5 == 0 && !strcmp(cmd, "count")) ||
        (argc >= 7 && (argc - 3) % 4 == 0 && !strcmp(cmd, "digest"))) {
        return file_boxes(argc, argv);
    }
    if ((argc == 4 || argc == 5) && !strcmp(cmd, "changed")) return changed_box(argc, argv);
    int find = !strcmp(cmd, "find") && argc == 2;
    int name = !strcmp(cmd, "name") && argc == 2;
    int size = !strcmp(cmd, "size") && argc == 2;
    int focusing = !strcmp(cmd, "focus") && argc == 3;
    int sync = !strcmp(cmd, "sync") && argc == 3;
    int settling = !strcmp(cmd, "settle") && argc == 6;
    int grab = !strcmp(cmd, "grab") && argc == 3;
    int stilling = !strcmp(cmd, "still") && argc == 5;
    int keysym = !strcmp(cmd, "keysym") && argc == 2;
    if (!find && !name && !size && !focusing && !sync && !settling && !stilling && !grab && !keysym) {
        fprintf(stderr,
                "usage: x_probe find PREFIX | name WINDOW | size WINDOW | focus WINDOW TIMEOUT_MS\n"
                "     | sync WINDOW TIMEOUT_MS | settle WINDOW QUIET_MS LATE_MS TIMEOUT_MS FILE\n"
                "     | still WINDOW QUIET_MS TIMEOUT_MS FILE\n"
                "     | grab WINDOW FILE | count FILE W (X1 Y1 X2 Y2 RRGGBB)...\n"
                "     | digest FILE W (X1 Y1 X2 Y2)... | changed FILE REFERENCE W [TOLERANCE] | keysym NAME | serve\n");
        return 2;
    }
    if (!open_display()) return 5;
    if (keysym) return put_keysym(argv[1]);
    if (find) {
        Window found = None;
        find_below(DefaultRootWindow(display), argv[1], &found);
        if (found == None) return 1;
        printf("%lu\n", (unsigned long)found);
        return 0;
    }
    window = (Window)strtoul(argv[1], NULL, 0);
    if (name) {
        char* title = title_of(window);
        if (!title) return x_error ? 3 : 1;
        printf("%s\n", title);
        XFree(title);
        return 0;
    }
    if (size) {
        XWindowAttributes a;
        x_error = 0;
        if (!XGetWindowAttributes(display, window, &a) || x_error) return 3;
        printf("%d %d\n", a.width, a.height);
        return 0;
    }
    if (focusing) return focus(now_ms() + atol(argv[2]));
    if (stilling) return still(atol(argv[2]), now_ms() + atol(argv[3]), argv[4]);
    if (grab) {
        int w, h;
        unsigned char* rgb = capture(&w, &h);
        if (!rgb) return 3;
        int ok = save(argv[2], rgb, w, h);
        free(rgb);
        if (!ok) return 2;
        printf("%d %d\n", w, h);
        return 0;
    }
    if (!watch_window()) return 3;
    if (!takes_pings()) {
        /* A window destroyed since it was watched has no protocols left to read. */
        XWindowAttributes gone;
        x_error = 0;
        if (!XGetWindowAttributes(display, window, &gone) || x_error) return 3;
        fprintf(stderr, "x_probe: window %s does not take _NET_WM_PING\n", argv[1]);
        return 4;
    }
    if (sync) return ping(now_ms() + atol(argv[2]));
    return settle(atol(argv[2]), atol(argv[3]), now_ms() + atol(argv[4]), argv[5]);
}

/* serve: commands read from stdin, each as a line with the number of its words
 * and then a line per word; after a command's output comes the line
 * "x_probe-done CODE". One process and one connection for a whole script. */
static int serve(void) {
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        int n = atoi(line);
        if (n < 1 || n > 64) {
            fprintf(stderr, "x_probe serve: bad word count %s", line);
            return 2;
        }
        char* words[64];
        for (int i = 0; i < n; ++i) {
            if (!fgets(line, sizeof line, stdin)) return 2;
            line[strcspn(line, "\n")] = '\0';
            words[i] = strdup(line);
        }
        int rc = run(n, words);
        for (int i = 0; i < n; ++i) free(words[i]);
        printf("x_probe-done %d\n", rc);
        fflush(stdout);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && !strcmp(argv[1], "serve")) return serve();
    return run(argc - 1, argv + 1);
}
