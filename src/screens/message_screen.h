// A screen that shows one message and nothing else.
#pragma once

#include <string>

// Shows `text` (GBK; only its first thousand bytes or so), broken into lines
// that fit the window, until the player presses
// a key or a mouse button (the close box ends the game as on every screen).
// The launcher's way to tell a player who started the game from a desktop menu
// why it cannot start; the window needs nothing from the game's folder.
void message_screen(const std::string& text);
