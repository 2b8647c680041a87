/* Floods the focused X window with real input, as fast as the X server takes
 * it: KEYS key presses and releases (moves and turns of the pair, never a drop,
 * so the game goes on), then MOUSE pointer messages over the board of WINDOW (moves, wheel
 * turns, right clicks; never a left click or the side panel). Everything goes
 * through the XTEST extension, as a keyboard and a mouse would, and is flushed
 * in one stream, so it queues up in front of the game.
 * Usage: flood WINDOW_ID KEYS MOUSE   (DISPLAY from the environment) */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s WINDOW_ID KEYS MOUSE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int event_base, error_base, major, minor;
    if (!display || !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        fprintf(stderr, "flood: no display with the XTEST extension\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    long keys = atol(argv[2]), mouse = atol(argv[3]);

    const KeySym moves[] = {XK_Left, XK_Right, XK_Up, XK_Tab, XK_Right, XK_Left};
    for (long i = 1; i <= keys; ++i) {
        KeySym sym = moves[i % 6];
        KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }

    XWindowAttributes a;
    Window child;
    int x0, y0;
    if (!XGetWindowAttributes(display, window, &a) ||
        !XTranslateCoordinates(display, window, a.root, 0, 0, &x0, &y0, &child)) {
        fprintf(stderr, "flood: no window %s\n", argv[1]);
        return 1;
    }
    srand(14);
    const int screen = XScreenNumberOfScreen(a.screen);
    for (long i = 1; i <= mouse; ++i) {
        if (i % 5 == 0) {
            unsigned button = i % 3 == 0 ? 3 : 4 + (unsigned)(i % 2);  /* right click, wheel */
            XTestFakeButtonEvent(display, button, True, CurrentTime);
            XTestFakeButtonEvent(display, button, False, CurrentTime);
        } else {
            int x = (int)(a.width * (0.32 + 0.66 * rand() / (double)RAND_MAX));
            int y = (int)(a.height * (0.12 + 0.86 * rand() / (double)RAND_MAX));
            XTestFakeMotionEvent(display, screen, x0 + x, y0 + y, CurrentTime);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
