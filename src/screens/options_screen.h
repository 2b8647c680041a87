#pragma once
void options_screen();
void adjust_setting(int row, int direction);
// The value the options screen draws on row 1..6 (volumes as tenths truncated
// toward zero); 0 for any other row.
int shown_setting(int row);
