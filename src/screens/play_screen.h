#pragma once

#include <string>

extern std::string entered_name;
void play_screen();

// The pause screen, then the whole board repainted at the window's size, which
// the pause screen may have changed; true when the player abandons the game.
bool pause_game();
// The turn's music: bg1 while max_level is at most 8, bg2 from 9 on.
void play_turn_music();
// The end of a game: game-over sound and pause, closing music, the name entry
// with its recording when the game qualifies, hidden mode off.
void finish_game();
