// The high score table (positions 1..count, at most 999) and highscore.db.
#pragma once

#include <string>

struct HighScoreEntry {
    std::string name;
    int score = 0;
    int stage = 0;
    int merge_count = 0;
};

constexpr int high_score_capacity = 999;

struct HighScoreTable {
    int count = 0;
    HighScoreEntry entries[high_score_capacity + 1];  // position 0 is the sort's temporary
};

extern HighScoreTable high_scores;

void load_high_scores();
void read_high_scores();
void save_high_scores();
// Records a finished game: the name, the integer part of its score, its stage
// and the merge count it was played with.
void add_high_score(std::string name, double score, int stage);
void sort_high_scores();

// The file's text for the table as it stands: count, then four lines per entry,
// each line ending in CR LF.
std::string format_high_scores();
// Replaces the table with what the text holds, by the file's stream rules.
void parse_high_scores(const std::string& text);
