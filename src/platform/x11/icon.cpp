// The window's icon set on X11 by the kit itself, as _NET_WM_ICON: SDL's
// SDL_SetWindowIcon keeps a converted copy of the icon for as long as the
// window lives (256 KB for the game's 256 x 256 icon), which only a window SDL
// makes again would use; the X server keeps the property on its own.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/x11/icon.h"
#include "platform/x11/x11.h"

namespace kit::x11 {

std::vector<unsigned long> net_wm_icon(const std::uint8_t* rgba, int w, int h) {
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<unsigned long> property(2 + pixels);
    property[0] = static_cast<unsigned long>(w);
    property[1] = static_cast<unsigned long>(h);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = rgba + i * 4;
        property[2 + i] =
            (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return property;
}

bool set_window_icon(SDL_Window* window, const std::uint8_t* rgba, int w, int h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !rgba || w <= 0 || h <= 0 || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const std::vector<unsigned long> property = net_wm_icon(rgba, w, h);
    Display* display = info.info.x11.display;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                    static_cast<int>(property.size()));
    XFlush(display);
    return true;
#else
    (void)window, (void)rgba, (void)w, (void)h;
    return false;
#endif
}

}  // namespace kit::x11
