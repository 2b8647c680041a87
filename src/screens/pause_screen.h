#pragma once
// Resume or abandon the game, and the five live settings; saves the
// configuration on leaving. True when the player returns to the menu.
bool pause_screen();
void adjust_live_setting(int row, int direction);
