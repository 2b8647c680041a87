// The high score table (positions 1..count, at most 999) and highscore.db.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"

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
    // Games this run added that no save has put into the file yet.
    std::vector<HighScoreEntry> unsaved;
    // highscore.db as this game last read or wrote it: while the file still
    // says that, no other game has saved into it and the table in memory is
    // written as it stands (in the order the high score screen left it).
    std::optional<std::string> file_text;
};

extern HighScoreTable high_scores;

// Reads highscore.db, or writes it from the table when it cannot be opened
// (what became of that write is returned).
SaveResult load_high_scores();
void read_high_scores();
// Puts the games added since the last save into highscore.db as it is now (say,
// with games another game running in the same folder recorded meanwhile), and
// makes that the table in memory too; without a file, or with the file as this
// game last saw it, the table in memory is written. Games a failed save could
// not put there are kept for the next save.
SaveResult save_high_scores();
// Whether games added this run are still waiting to be saved, and how many.
int unsaved_game_count();
// Records a finished game in the table: the name, the integer part of its
// score, its stage and the merge count it was played with (saved by the next
// save_high_scores).
void add_high_score(std::string name, double score, int stage);
void sort_high_scores();

// The file's text for the table as it stands: count, then four lines per entry,
// each line ending in CR LF.
std::string format_high_scores();
// Replaces the table with the entries the text holds, read entry by entry: an
// entry is a name line and three lines of one whole number each (score, stage,
// merge count). An entry with a damaged number (a word, a fraction, beyond an
// int, missing) is left out, and reading goes on at the next whole entry, so
// damage costs only the damaged entry. The count on the first line is not
// trusted: the table holds the entries present, up to the capacity. Names are
// cut to name_limit characters.
void parse_high_scores(const std::string& text);
