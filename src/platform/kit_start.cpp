// The kit's start-up and shut-down, in order.
//
// Before the first picture (the first gfx_open_window, defined here; every
// call then sizes the window, kit_window.cpp):
//   1. SDL's video system starts;
//   2. fontconfig starts on a thread of its own (it reads its whole
//      configuration and font list; the first text drawn waits for it) while
//   3. the window is made, hidden, and text input is turned on (on X11 the
//      kit then sees each event as SDL queues it, for the close box);
//   4. media commands are held: loading the sound library (some thirty
//      libraries) and opening the audio device would compete with the first
//      picture on a machine with few processors.
// The game then draws its first picture, and the kit shows it (kit_show.cpp).
// After the first picture, as it is shown (kit_show.cpp), on the program's
// thread:
//   5. the window's icon is decoded and set (no picture shows it; setting a
//      256 x 256 icon costs milliseconds);
//   6. the game controllers start (a device scan, milliseconds even with none);
//   7. the held media commands go to the media thread, which loads the sound
//      library and opens the audio device as it carries out the first (the
//      controllers started first, so the program's thread never waits for
//      the audio system's start, which shares SDL's start-up lock).
// A normal exit (gfx_shut_down) undoes all of it, the other way round.
#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>

#include "platform/kit.h"
#include "platform/kit_gamepad.h"
#include "platform/kit_image.h"
#include "platform/kit_input.h"
#include "platform/kit_pacing.h"
#include "platform/kit_show.h"
#include "platform/kit_surface.h"
#include "platform/kit_text.h"
#include "platform/kit_window.h"
#include "platform/media.h"
#include "platform/media_internal.h"
#include "platform/sdl_init_lock.h"

namespace kit {

namespace {

// The start-up up to the first picture.
void open_first_window(int w, int h) {
    ensure_video();
    prepare_fonts();
    make_window(w, h);
    watch_queued_events();
    media::hold_until_first_picture();
}

}  // namespace

}  // namespace kit

void gfx_open_window(int w, int h) {
    if (!kit::window()) kit::open_first_window(w, h);
    kit::size_window(w, h);
}

void gfx_shut_down() {
    kit::close_gamepads();
    // A thread stuck for about a second (in a read or a device) is left, and so
    // is everything it may use: the process ends next, which releases it all.
    if (!media_shut_down() || !kit::stop_font_worker()) return;
    kit::forget_pictures();
    kit::release_text();
    kit::release_surface();
    kit::close_window();
    kit::forget_input();
    kit::pacing() = {};
    kit::forget_first_picture();
    if (TTF_WasInit()) TTF_Quit();
    const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());
    SDL_Quit();
}
