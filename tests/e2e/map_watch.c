/* Reports every top-level window that is mapped or unmapped on the display, as
 * "map 0x<id>" and "unmap 0x<id>" lines, and every caption such a window takes,
 * as "title 0x<id> <caption>" (the caption it has when it is made, if any,
 * then each new one), after a first line "ready" once it watches. Used to
 * count how often the game's window appears and to see its first caption.
 * Usage: map_watch   (DISPLAY from the environment; runs until killed) */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>

static Atom net_wm_name, utf8_string;

/* The window's caption (_NET_WM_NAME) when it has one. */
static void print_title(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* text = NULL;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8_string, &type, &format, &count,
                           &after, &text) == Success &&
        type == utf8_string) {
        printf("title 0x%lx %.*s\n", (unsigned long)window, (int)count, (const char*)text);
        fflush(stdout);
    }
    if (text) XFree(text);
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map_watch: cannot open display\n");
        return 1;
    }
    net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(display, "UTF8_STRING", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            print_title(display, event.xcreatewindow.window);
            continue;
        }
        if (event.type == PropertyNotify) {
            if (event.xproperty.atom == net_wm_name && event.xproperty.state == PropertyNewValue) {
                print_title(display, event.xproperty.window);
            }
            continue;
        }
        if (event.type == MapNotify) {
            printf("map 0x%lx\n", (unsigned long)event.xmap.window);
        } else if (event.type == UnmapNotify && !event.xunmap.send_event) {
            printf("unmap 0x%lx\n", (unsigned long)event.xunmap.window);
        } else {
            continue;
        }
        fflush(stdout);
    }
}
