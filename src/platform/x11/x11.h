// Private to the kit: what only X11 has. The kit calls these only when SDL's
// video driver is x11 (kit::on_x11()); built without X11 support they do
// nothing. Kept apart because the X headers define many short names.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kit::x11 {

// Where the pointer is on the screen, in screen pixels, asked of the X server
// itself; false when it is on another screen.
bool pointer_on_screen(SDL_Window* window, int& x, int& y);
// Before SDL takes in the X server's queue: a queue far longer than any player
// makes loses its oldest input. True when a close request is queued in such a
// backlog: the kit then ends the game before anything is translated.
bool cut_window_backlog(SDL_Window* window);
// Sets the window's icon (w x h pixels, RGBA, row by row) as the window's
// _NET_WM_ICON; false, having done nothing, where the window is not an X11 one.
bool set_window_icon(SDL_Window* window, const std::uint8_t* rgba, int w, int h);

}  // namespace kit::x11
