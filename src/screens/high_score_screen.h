#pragma once
void high_score_screen();

// Colour of a high score row by its entry's stage: the board's level colour, and
// for a stage outside 0..11 (an edited file) the nearest one.
int high_score_row_color(int stage);
