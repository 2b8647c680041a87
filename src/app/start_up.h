#pragma once
// Reads the three files, then opens the game window.
void start_up();
// The window at the configured size with its images, caption, font and
// drawing state, as the game runs with it (the second half of start_up).
void open_game_window();
