// Private to the kit: the one place that puts what was drawn on the screen,
// and that finishes start-up once the first picture is there. Pacing shows
// each frame through it; gfx_serve_window, a wait that is not a frame, too.
#pragma once

namespace kit {

// Takes in the window system's events (so a window that asks to be painted
// again is shown whole now) and copies what was drawn since the last show to
// the window. The first time a window has shown, start-up's steps after the
// first picture run (kit_start.cpp lists them all).
void show_frame();
// A normal exit: the next window's first picture finishes start-up again.
void forget_first_picture();

}  // namespace kit
