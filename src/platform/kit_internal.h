// Private to the SDL2 kit: the state records shared by its source files, the
// owning handles of what it allocates, and the helpers its files call on each
// other. Nothing outside src/platform includes it (the test seams in
// src/platform/testing are platform code too).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/serial_worker.h"

namespace kit {

// Owning handles: what they hold is released with them.
// Frees the surface, and the pixel memory the kit mapped for it itself (see
// new_surface), which SDL leaves alone.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

}  // namespace kit

namespace kit {

// ---- the worker thread (kit_worker.cpp)
//
// Work the program's thread can leave to the background: decoding pictures,
// starting fontconfig, making a surface. Jobs run one at a time, in the order
// given. A job works only on what it was handed, and the program's thread
// leaves that alone until it has waited for the job; so no caller of the kit
// can tell that the work was done elsewhere, only that it was done sooner.
// Nothing of the game's own state is ever touched there.
Ticket run_in_background(std::function<void()> job);
// Returns once the job of that ticket (and every one before it) is done.
void wait_for(Ticket ticket);
// Whether that job is done, without waiting.
bool background_done(Ticket ticket);
// Waits for every job and ends the thread (restarted by the next job); false
// when it is stuck and was left running after about a second.
bool stop_background();

}  // namespace kit

// An off-screen image: one 32-bit surface whose pixels hold 0xRRGGBB (top
// byte 0). A decoded picture's surface is shared with the kit's cache of
// decoded pictures and copied before anything draws into it. While `pending`
// is set, a background job may still work on the image: every use waits for
// it first (kit::ready).
struct KitImage {
    std::shared_ptr<SDL_Surface> surface;
    mutable kit::Ticket pending = 0;
};

namespace kit {

struct QueuedKey {
    int code = 0;
    std::int64_t arrival_ns = 0;  // kit clock
};

struct State {
    WindowPtr window;
    SurfacePtr surface;      // the drawing surface, RGB888
    std::string caption;     // as the game passed it (8-bit GBK)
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
    std::int64_t inputs_read = 0;  // keys and mouse messages read so far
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

    std::string font_file;  // file of the face gfx_set_font chose; empty without one

    // The window's icon: its file, opened with the window; its RGBA rows, decoded
    // in the background after the first picture (the worker's until the job is
    // done) and set on a later frame.
    int icon_file = -1;
    Ticket icon_made = 0;
    std::vector<std::uint8_t> icon_rgba;
    int icon_w = 0, icon_h = 0;
};

State& state();

// The frame schedule and the measured frame rate.
struct Pacing {
    bool scheduled = false;
    double last_slot = 0;  // ns on the kit clock; fractional periods stay exact enough

    bool span_started = false;
    std::int64_t span_start = 0;
    long span_frames = 0;
    double rate = 0;
};

Pacing& pacing();

struct Random {
    std::mt19937 generator;
    unsigned seedings = 0;
};

Random& random_state();

// Surfaces of the kit's one pixel format.
SurfacePtr new_surface(int w, int h);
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
// After each frame is shown: the first has the icon decoded in the background,
// a later one sets it on the window once it is ready. No picture shows the icon,
// and decoding and setting it (a 256 KB property) would delay the first.
void set_icon_in_turn();
// Drops the icon's file and decoding (the background is stopped first).
void forget_icon();

// ---- window and events

// Held while SDL's subsystems start or stop: the video system on the program's
// thread, the audio system on the media thread.
std::mutex& sdl_init_lock();
void ensure_video();
void pump_events();  // translates every queued SDL event
void translate_event(const SDL_Event& ev);
void drop_queued_input();
// Before SDL takes in the window system's queue: a queue far longer than any
// player makes loses its oldest input, and a close request in it ends the
// process at once. Does nothing without an X11 window.
void cut_window_backlog();
// From now on also while SDL takes the queue in: a close box ends the process
// as soon as SDL reports it, and the backlog is looked at again every few
// dozen events SDL queues, so input that keeps arriving meanwhile (a live
// flood) is cut too and a close request behind it is found. Once SDL runs.
void watch_window_backlog();
// Notes where the pointer rests as the window appears (shown by the kit or by
// the desktop), so the window system's report of it is not taken for a move.
void note_window_appeared();

// Starts the game controllers once a window exists; later calls return at once.
// Called after a frame is shown, so that the first picture never waits for the
// device scan and opens (milliseconds even with no controller).
void start_gamepads();
// Closes every controller and their subsystem; start_gamepads starts afresh.
void close_gamepads();

// A key that types nothing, and the code it delivers.
struct KeyName {
    SDL_Keycode sym;
    int code;
};
// Every such key apart from the keypad's second meanings (Num Lock off).
extern const std::span<const KeyName> keys_without_text;

// ---- the real behaviour behind the hooks

std::int64_t clock_now_ns();
void clock_sleep_until(std::int64_t when_ns);
std::int64_t sdl_event_age_ns(std::uint32_t timestamp_ms);
void wait_for_window_system();
bool pointer_on_screen(int& x, int& y);  // asked of the X server itself where there is one

// The kit's clock, through the hooks.
inline std::int64_t now_ns() { return kit_hooks.now_ns(); }

// ---- text

std::string gbk_to_utf8(const std::string& text);
// Starts fontconfig in the background (it reads its whole configuration and
// font list); the first face looked up waits for it.
void prepare_fonts();
void forget_text_cache();
// Closes every font and the text converter; the next gfx_set_font starts afresh.
void release_text();

// ---- images

// The largest picture side the kit decodes for a caller that names no bound.
constexpr int max_image_side = 8192;

// The image, once every background job on it is done (null stays null).
const KitImage* ready(const KitImage* image);
// Drops the decoded pictures kept by file (at shut-down).
void forget_pictures();

// Decodes PNG bytes into RGBA rows (4 bytes a pixel); false for anything broken
// and for a picture whose header gives a side beyond the bounds.
bool decode_png(const std::string& bytes, int& w, int& h, std::vector<std::uint8_t>& rgba,
                int max_width = max_image_side, int max_height = max_image_side);
bool encode_png(const std::string& host_file, const SDL_Surface* surface);

}  // namespace kit
