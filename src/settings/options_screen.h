/*
 * Runs the options screen and steps single settings, which callers clamp.
 */
#pragma once
void options_screen();
void adjust_setting(int row, int direction);
