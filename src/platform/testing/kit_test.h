// Seams of the kit for tests and benchmarks: the library glomix_test_seams,
// never linked into the game. Turning a seam on swaps entries of the kit's
// hooks (platform/kit_hooks.h); the kit itself never asks whether it is under
// test. Headless tests set SDL's dummy video and audio drivers themselves
// before the first window opens (see tests/support.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kit_test {

// Virtual clock: pacing returns at once and the clock advances by the slot.
void use_virtual_clock(bool on);
std::int64_t now_ms();
void advance_clock(int ms);  // virtual clock only

// With the virtual clock, a wait for input that paces this many frames (or a
// read with nothing queued) aborts the test run: the input script ran dry.
void set_idle_limit(long frames);

// Seeds the generator with a known value (gfx_seed_random uses the clock).
void seed_random(std::uint32_t seed);

// Injected input: each call pushes the events real hardware would make, and
// they go through the kit's own translation into key codes and mouse messages.
void press_key(int code);          // a design key code: 32..126 types the character
void press_shift();                // Shift pressed and released: delivers nothing
void hold_key(int code, int repeats);  // held down long enough to auto-repeat `repeats` times
void hold_modifiers(int bits);     // mod_shift / mod_control held down (0 releases both)
void type_text(const std::string& ascii);  // press_key for each character
void press_key_named(const std::string& sdl_key_name, bool num_lock);  // no text typed
// What an input method does, with no key pressed: commits text (UTF-8), or
// shows the text it is composing (UTF-8; empty ends the composition).
void commit_text(const std::string& utf8);
void compose_text(const std::string& utf8);
void press_every_key_without_text(bool num_lock);  // each key SDL knows, typing nothing
void move_mouse(int x, int y);
void mouse_button(int x, int y, int button, bool down);  // button 1, 2 or 4
void click(int x, int y, int button);                    // press and release
void wheel(int x, int y, int notches);  // positive: away from the player
void close_window();                    // the window's close box
// Where the pointer rests (window pixels, inside the window or beside it)
// whenever the kit asks the window system, until reset().
void rest_pointer(int x, int y);
// The window system tells no client where the pointer rests (as on Wayland),
// until reset() or rest_pointer().
void pointer_untold();
// The window system's report of the pointer coming into the window at (x, y):
// an enter, then a motion there with no distance moved.
void pointer_enters(int x, int y);
// The usable area of the screen (screen pixels) the window must fit, until
// reset(); without it the dummy driver has no screen to fit.
void set_usable_area(int x, int y, int w, int h);
// The desktop hides the window and shows it again (minimised and restored).
void desktop_shows_window();
// Runs `script` (typically injected input) when the kit has paced that many
// more frames, so a test can let a screen idle before its input arrives. A
// blocking read with nothing queued runs the next script at once.
void after_frames(long frames, std::function<void()> script);

// Game controllers: SDL's virtual joysticks attached as controllers. The kit
// starts its controllers after its first paced frame; a pad attached before
// that counts as one plugged in at start-up. A pad is named by the number
// attach_pad gives. Button and axis names are SDL's ("a", "b", "x", "start",
// "dpup", "leftshoulder"...; "leftx", "lefty", "rightx", "lefttrigger"...);
// axis values run from -32768 to 32767, y positive downwards. A change is
// taken in by the kit at once, or, when not `taken_in`, waits in SDL's queue
// until the kit next looks (input that comes while a screen is busy).
// reset() detaches every pad.
int attach_pad();
void detach_pad(int pad);
void detach_every_pad();
void pad_button(int pad, const std::string& name, bool down, bool taken_in = true);
void press_pad_button(int pad, const std::string& name);  // down, then up
void pad_axis(int pad, const std::string& name, int value, bool taken_in = true);
bool pad_open_in_kit(int pad);  // the kit holds the pad open as a controller
bool gamepads_started();        // the kit has started its controllers

// Read-back of what the kit holds.
int pixel(int x, int y);                  // 0xRRGGBB of the drawing surface
bool save_png(const std::string& path);   // the drawing surface as a PNG
int surface_width();
int surface_height();
int window_width();                       // client size of the real window
int window_height();
std::string caption();                    // the real window's title, as GBK
bool window_shown();
std::string font_name();                  // family and style of the face gfx_set_font chose; empty without one
int font_height();                        // cell height of the font in force

// Showing statistics: pixels copied to the window and frames shown so far.
std::int64_t shown_pixels();
std::int64_t frames_shown();

// Drop the kit's pending input and reset the clock's schedule (between tests).
void reset();

}  // namespace kit_test
