// A screen that shows one message and nothing else.
#pragma once

#include <string>

// Shows `utf8` (as a command line gives it; what GBK cannot draw is left out,
// and of a text longer than a window can show only its head), broken into
// lines that fit the window, until the player presses a key or a mouse button
// (the close box ends the game as on every screen).
// The launcher's way to tell a player who started the game from a desktop menu
// why it cannot start; the window needs nothing from the game's folder.
void message_screen(const std::string& utf8);
