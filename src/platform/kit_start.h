// Private to the kit: its start-up and shut-down, each one list in one place
// (kit_start.cpp).
#pragma once

namespace kit {

// The start-up up to the first picture: the first gfx_open_window calls it.
void open_first_window(int w, int h);
// The kit showed what was drawn (a paced frame, or a read that waits): the
// first time with a window, the start-up's steps after the first picture run.
void picture_shown();

}  // namespace kit
