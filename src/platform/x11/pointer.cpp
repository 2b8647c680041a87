// Where the pointer is on the screen, asked of the X server itself: SDL's own
// answer comes from the raw device motions it has taken in, and misses a
// pointer that was placed rather than moved.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/x11/x11.h"

namespace kit::x11 {

bool pointer_on_screen(SDL_Window* window, int& x, int& y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0, child = 0;
        int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x,
                           &root_y, &window_x, &window_y, &buttons)) {
            return false;  // on another screen
        }
        x = root_x;
        y = root_y;
        return true;
    }
#endif
    (void)window;
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

}  // namespace kit::x11
