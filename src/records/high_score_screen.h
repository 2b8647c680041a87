#pragma once
void high_score_screen();

// Colour of a high score row by its entry's stage: the board's level colour, and
// for a stage outside 0..11 (an edited file) the nearest one.
int high_score_row_color(int stage);

// Table positions of the top and bottom rows of the screen's latest frame (the
// bottom one below the top when the table is empty). Read by tests only.
struct HighScoreRows {
    int first_shown = 0;
    int last_shown = 0;
};
HighScoreRows last_high_score_rows();
