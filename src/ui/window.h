// The window's size as the settings screens change it.
#pragma once

// The window's size as the settings screens show it, in the settings' units:
// the stored size, or less where the screen had no room for it.
int shown_window_width();
int shown_window_height();
// The window at the stored size, its caption and text font put back.
void reopen_window();
