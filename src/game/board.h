// The board: the whole state of a game, and the rules' cell operations. The
// rules change plain state and record what changed; they never paint, wait or
// sound (the play screen shows what they record).
#pragma once

#include <array>
#include <vector>

// The board's regions in cells[x][y]. The entry rows, where the falling pair
// lives, and the playfield below them share the columns 4..10.
constexpr int first_play_column = 4;
constexpr int last_play_column = 10;
constexpr int upper_entry_row = 2;
constexpr int lower_entry_row = 3;  // a new pair enters here
constexpr int last_play_row = 10;   // the playfield's bottom row

struct Board {
    int cells[12][12] = {};          // cells[x][y]; 0 empty, 1..10 a ball's level
    int max_level = 1;
    int stage = 1;
    double score = 0.0;
    std::array<int, 11> merged_counts = {};       // index 1..10
    std::array<double, 11> spawn_weights = {};    // index 1..10
    bool hidden_mode = false;
};

extern Board board;

struct Cell {
    int x, y;
    bool operator==(const Cell&) const = default;
};

// Cell (x, y) now holds `level`; 0 means it was emptied.
struct CellChange {
    int x, y, level;
    bool operator==(const CellChange&) const = default;
};
using CellChanges = std::vector<CellChange>;

// True when a ball lies in the entry rows: a turn that finds one ends the game.
bool entry_occupied(const Board& b = board);

namespace rules {

// A new game: level 1 reached, stage 1, no score or merges, an empty board but
// for the ladder's level-1 ball.
void reset_board(Board& b);

// Moves the content of (from_x, from_y) to (to_x, to_y) and empties the source.
// Records the destination, then the emptied source; moving an empty cell
// records only the source.
void move_ball(Board& b, CellChanges& changes, int to_x, int to_y, int from_x, int from_y);

}  // namespace rules
