// Private to the kit: the game's one window and SDL's video system under it.
#pragma once

#include <SDL.h>

#include <mutex>

namespace kit {

// The window, or null before the first gfx_open_window and after shut-down.
SDL_Window* window();
// How many of the window's pixels make one unit of its size, across and down:
// 2 on a Wayland output at scale 2, else 1. The drawing surface has the
// window's pixels.
int pixels_per_unit();
// Whether SDL's video driver is X11: only then does the kit ask the X server
// itself (platform/x11/).
bool on_x11();
// Starts SDL's video system once; a display that cannot be reached ends the
// game with a message and exit code 1.
void ensure_video();
// Held while SDL's subsystems start or stop: video and controllers on the
// program's thread, audio on the media thread.
std::mutex& sdl_init_lock();
// Makes the window, hidden, with the caption set so far, in the usable area
// of the screen, and turns text input on (the start-up's step; see
// kit_start.h). A window whose pixels cannot be reached ends the game with a
// message and exit code 1.
void make_window(int w, int h);
// The real behaviour behind the usable-area hook.
bool display_usable_area(int& x, int& y, int& w, int& h);
// The window has the one size the game gives it: a maximize the desktop
// offers anyway (KWin does, for a window that cannot be resized) is undone at
// once and the size put back, so the frame fits the picture again.
void undo_maximize();
// Destroys the window (a normal exit; the next gfx_open_window starts afresh).
void close_window();

}  // namespace kit
