// Private to the SDL2 kit: the one state record shared by its source files and
// the helpers they call on each other. Nothing outside src/platform includes it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/kit.h"

// An off-screen image: one 32-bit surface whose pixels hold 0xRRGGBB (top byte 0).
struct KitImage {
    SDL_Surface* surface = nullptr;
};

namespace kit {

struct QueuedKey {
    int code = 0;
    std::int64_t arrival_ns = 0;  // kit clock
};

struct State {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the drawing surface, RGB888
    std::string caption;             // as the game passed it (8-bit GBK)
    bool shown = false;

    int colour = 0xFFFFFF;
    int fill_colour = 0xFFFFFF;
    int background_colour = 0x000000;
    int background_mode = 2;

    // Rectangles drawn since the last show, as [x0, x1) x [y0, y1).
    std::vector<SDL_Rect> dirty;
    bool show_everything = false;
    std::int64_t shown_pixels = 0;
    std::int64_t frames_shown = 0;
    std::int64_t draw_count = 0;  // drawing operations that changed the surface

    std::deque<QueuedKey> keys;
    bool key_promised = false;  // gfx_key_pending reported the front key; the read returns it
    std::deque<MouseMessage> mice;
    int pointer_x = 0;
    int pointer_y = 0;
    int held_modifiers = 0;     // mod_shift | mod_control, tracked from key events
    bool events_fresh = false;  // the window system was asked since the last input read

    // Where the pointer rested when the window last appeared. The window system
    // then reports the pointer entering and "moving" to that very place; that
    // report is no move of the player's and makes no mouse message.
    struct Appearance {
        bool watching = false;  // the pointer rested over the window as it appeared
        bool entered = false;   // and the window system has reported it entering since
        int x = 0, y = 0;       // the resting place, in screen pixels
    } appearance;
    int own_shows = 0;  // shows the kit made whose SHOWN event is not yet translated

    // Test seam: where the pointer rests, relative to the window, when the kit asks.
    bool pointer_set_by_test = false;
    int test_pointer_x = 0, test_pointer_y = 0;
};

State& state();

// Surfaces of the kit's one pixel format.
SDL_Surface* new_surface(int w, int h);
inline std::uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
}
inline const std::uint32_t* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Clips the box [x0, x1) x [y0, y1) to the drawing surface; false when nothing
// of it is left (or there is no surface yet).
bool clip_to_surface(int& x0, int& y0, int& x1, int& y1);
// Remembers that [x0, x1) x [y0, y1) of the drawing surface changed (clipped).
void mark_dirty(int x0, int y0, int x1, int y1);
// Copies what changed since the last show (or everything when asked) to the window.
void show_changes();

// Window and event plumbing.
void ensure_video();
void pump_events();              // translates every queued SDL event
void translate_event(const SDL_Event& ev);
void drop_queued_input();
// Notes where the pointer rests as the window appears (shown by the kit or by
// the desktop), so the window system's report of it is not taken for a move.
void note_window_appeared();
// Where the pointer is on the screen now, asked of the window system; false
// when it is on another screen.
bool pointer_on_screen(int& x, int& y);

// Clock: real monotonic time, or the virtual clock under tests.
std::int64_t now_ns();
bool virtual_clock();
// With the virtual clock a blocking wait that can never end aborts the run.
[[noreturn]] void input_script_ran_dry();
void note_idle_frame();
void note_input_read();
// With the virtual clock: runs the next scripted action at once (a blocking
// read would have waited for it); false when none is left.
bool run_next_script();

// Text.
std::string gbk_to_utf8(const std::string& text);
void forget_text_cache();

// Images.
// The largest picture side the kit decodes for a caller that names no bound.
constexpr int max_image_side = 8192;

// Decodes PNG bytes into RGBA rows (4 bytes a pixel); false for anything broken
// and for a picture whose header gives a side beyond the bounds.
bool decode_png(const std::string& bytes, int& w, int& h, std::vector<std::uint8_t>& rgba,
                int max_width = max_image_side, int max_height = max_image_side);
bool encode_png(const std::string& host_file, const SDL_Surface* surface);

}  // namespace kit
