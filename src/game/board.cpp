/*
 * Holds the one game state and the cell operations that the pair's moves and gravity build on.
 */
#include "game/board.h"

Board board;

bool entry_occupied(const Board& b) {
    for (int x = first_play_column; x <= last_play_column; ++x) {
        if (b.cells[x][upper_entry_row] != 0 || b.cells[x][lower_entry_row] != 0) return true;
    }
    return false;
}

namespace rules {

void reset_board(Board& b) {
    b.max_level = 1;
    b.stage = 1;
    b.score = 0.0;
    for (int level = 1; level <= 10; ++level) b.merged_counts[level] = 0;
    // Indexes 0 and 11 are not cleared here; the group search needs them to be 0 as its border.
    for (int x = 1; x <= 10; ++x) {
        for (int y = 1; y <= 10; ++y) b.cells[x][y] = 0;
    }
    b.cells[1][10] = 1;  // the ladder: level L at (1, 11 - L)
}

void move_ball(Board& b, CellChanges& changes, int to_x, int to_y, int from_x, int from_y) {
    const int level = b.cells[from_x][from_y];
    b.cells[to_x][to_y] = level;
    // Emptied last, so a move onto the same cell would lose the ball.
    b.cells[from_x][from_y] = 0;
    if (level != 0) changes.push_back({to_x, to_y, level});
    changes.push_back({from_x, from_y, 0});
}

}  // namespace rules
