#pragma once

#include <string>

extern std::string entered_name;
void play_screen();

// Runs after every key of the play loop, as its aliases made it: a key that
// completes a name code switches the hidden mode on, opens the merge-count
// bounds to 1..50 for the rest of the run and flashes the greeting.
void check_name_code(int key);
// The pause screen, then the whole board repainted at the window's size, which
// the pause screen may have changed; true when the player abandons the game.
bool pause_game();
// The turn's music: bg1 while max_level is at most 8, bg2 from 9 on.
void play_turn_music();
// The end of a game: game-over sound and pause, closing music, the name entry
// with its recording when the game qualifies, hidden mode off.
void finish_game();
