// The kit's start-up and shut-down, in order.
//
// Before the first picture (the first gfx_open_window):
//   1. SDL's video system starts;
//   2. fontconfig starts on the worker (it reads its whole configuration and
//      font list; the first text drawn waits for it) while
//   3. the window is made, hidden, and text input is turned on;
//   4. media commands are held: loading the sound library (some thirty
//      libraries) and opening the audio device would compete with the first
//      picture on a machine with few processors.
// The game then draws its first picture, and the kit shows it.
// After the first picture (picture_shown), on the program's thread:
//   5. the window's icon is decoded and set (no picture shows it; setting a
//      256 x 256 icon costs milliseconds);
//   6. the game controllers start (a device scan, milliseconds even with none);
//   7. the held media commands go to the media thread, which loads the sound
//      library and opens the audio device as it carries out the first (the
//      controllers started first, so the program's thread never waits for
//      the audio system's start, which shares SDL's start-up lock).
// A normal exit (gfx_shut_down) undoes all of it, the other way round.
#include "platform/kit_start.h"

#include <SDL.h>
#include <SDL_ttf.h>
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
#include "platform/kit_pacing.h"
#include "platform/kit_surface.h"
#include "platform/kit_text.h"
#include "platform/kit_window.h"
#include "platform/kit_worker.h"
#include "platform/media.h"
#include "platform/media_internal.h"

namespace kit {

namespace {

bool after_first_picture_done = false;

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
    const SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32));
    if (icon) SDL_SetWindowIcon(window(), icon.get());
}

}  // namespace

void open_first_window(int w, int h) {
    ensure_video();
    prepare_fonts();
    make_window(w, h);
    media::hold_until_first_picture();
}

void picture_shown() {
    if (after_first_picture_done || !window()) return;
    after_first_picture_done = true;
    set_icon();
    {
        // A blocking sound before the first picture may have started the
        // audio system already.
        const std::lock_guard<std::mutex> hold(sdl_init_lock());
        start_gamepads();
    }
    media::let_held_commands_go();
}

}  // namespace kit

void gfx_shut_down() {
    kit::close_gamepads();
    // A thread stuck for about a second (in a read or a device) is left, and so
    // is everything it may use: the process ends next, which releases it all.
    if (!media_shut_down() || !kit::stop_background()) return;
    kit::forget_pictures();
    kit::release_text();
    kit::release_surface();
    kit::close_window();
    kit::forget_input();
    kit::pacing() = {};
    kit::after_first_picture_done = false;
    if (TTF_WasInit()) TTF_Quit();
    const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());
    SDL_Quit();
}
