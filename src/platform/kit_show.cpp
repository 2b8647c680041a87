// Showing what was drawn, and start-up's steps after the first picture (5 to
// 7 of the list in kit_start.cpp): the window's icon, the game controllers,
// the held media commands.
#include "platform/kit_show.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/kit.h"
#include "platform/kit_gamepad.h"
#include "platform/kit_image.h"
#include "platform/kit_input.h"
#include "platform/kit_surface.h"
#include "platform/kit_window.h"
#include "platform/media_internal.h"
#include "platform/sdl_init_lock.h"
#include "platform/x11/x11.h"

namespace kit {

namespace {

bool first_picture_shown = false;

// Window icons are drawn at most a few hundred pixels wide; the game's own is
// 256 x 256. A larger picture is refused from its header, a longer file unread.
constexpr int icon_max_side = 1024;
constexpr std::size_t icon_max_bytes = 16u << 20;

void set_icon() {
    const int fd = open_data_file("image\\icon.png");  // a plain file or nothing
    if (fd < 0) return;
    const std::string bytes = read_up_to(fd, icon_max_bytes);
    ::close(fd);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (bytes.size() > icon_max_bytes || !decode_png(bytes, w, h, rgba, icon_max_side, icon_max_side)) return;
    // On X11 the kit sets it itself, so SDL keeps no copy of it (x11/icon.cpp).
    if (on_x11() && x11::set_window_icon(window(), rgba.data(), w, h)) return;
    const SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32));
    if (icon) SDL_SetWindowIcon(window(), icon.get());
}

void after_first_picture() {
    set_icon();
    {
        // A blocking sound before the first picture may have started the
        // audio system already.
        const std::lock_guard<std::mutex> hold(sdl_init_lock());
        start_gamepads();
    }
    media::let_held_commands_go();
}

}  // namespace

void show_frame() {
    pump_events();
    show_changes();
    if (first_picture_shown || !window()) return;
    first_picture_shown = true;
    after_first_picture();
}

void forget_first_picture() { first_picture_shown = false; }

}  // namespace kit

void gfx_serve_window() { kit::show_frame(); }
