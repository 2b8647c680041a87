#pragma once
void options_screen();
void adjust_setting(int row, int direction);
// The value the options screen draws on row 1..6 (volumes in tenths, the
// nearest); 0 for any other row. The pause screen draws its values by it too.
int shown_setting(int row);
