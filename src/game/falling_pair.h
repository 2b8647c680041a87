// The pair under the player's control: it lives in the entry rows of the board.
#pragma once

#include <functional>

#include "game/board.h"

// A whole number from 0 to n - 1, drawn from the game's one seeded source.
using RandomSource = std::function<int(int n)>;

namespace rules {

// Stores the spawn weight of each level 1..max_level; returns their sum.
int compute_spawn_weights(Board& b);
// One weighted draw of a level 1..max_level: middle levels most often.
int random_level(Board& b, const RandomSource& random);
// A new horizontal pair at (6, 3) and (7, 3). Both levels are always drawn;
// in the hidden mode the second ball takes the first one's level.
CellChanges spawn_pair(Board& b, const RandomSource& random);
// The three moves; a wall stops a shift, and then nothing changes.
CellChanges move_pair_left(Board& b);
CellChanges move_pair_right(Board& b);
CellChanges rotate_pair(Board& b);
// The pair's rightmost column: the first column from the right whose lower
// entry-row cell holds a ball; 0 when there is no pair.
int rightmost_pair_column(const Board& b);

}  // namespace rules
