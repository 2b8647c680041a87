#pragma once
// Reads the three files, then opens the game window.
void start_up();
// The window at the configured size with its images, caption, font and
// drawing state, as the game runs with it (the second half of start_up).
void open_game_window();
// The window at the default size, caption and font, without reading any file
// (no pictures): for a message before the game's folder can be used.
void open_message_window();

// Releases what start-up and the screens acquired, in order: the images, then
// the kit's sounds, fonts and window and the libraries under them. For a normal
// exit; the close box ends the process at once without it.
void shut_down();
