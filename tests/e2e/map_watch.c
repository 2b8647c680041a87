/* Reports every top-level window that is mapped or unmapped on the display, as
 * "map 0x<id>" and "unmap 0x<id>" lines, after a first line "ready" once it
 * watches. Used to count how often the game's window appears.
 * Usage: map_watch   (DISPLAY from the environment; runs until killed) */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map_watch: cannot open display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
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
