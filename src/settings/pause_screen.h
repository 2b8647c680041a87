/*
 * Runs the pause screen and reports whether the game is abandoned.
 */
#pragma once
bool pause_screen();
void adjust_live_setting(int row, int direction);
