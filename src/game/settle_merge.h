// Gravity, the group search, merging, scoring and level-ups: what a drop sets
// off, as plain state changes and a record of them in order.
#pragma once

#include <optional>
#include <vector>

#include "game/board.h"

namespace rules {

// What the side panel shows of a level at one moment: its merge count, and
// the score in the stage's colour.
struct PanelFigures {
    int level;
    int merged_count;
    double score;
    int stage;
};

// One group that merged, as the scan found it.
struct MergedGroup {
    int level;
    std::vector<Cell> cells;  // in the order the search found them; each emptied
    PanelFigures panel;       // once it counted, before its own level-up
};

// One search over the board and the groups it merged.
struct MergePass {
    std::vector<MergedGroup> groups;  // in scan order; none when nothing merged
    // The area's empty cells once the groups were taken off, before the new
    // balls came, in scan order.
    std::vector<Cell> empty_cells;
    // A new level was reached: the ladder holds it at (1, 11 - level), and
    // the panel's figures of that level once the pass ended.
    std::optional<PanelFigures> level_up;
    // A ball of the next level at each group's lowest, leftmost cell, in the
    // order of the groups; a group of level 10 leaves none.
    CellChanges new_balls;
};

// Gravity until nothing falls, then one merge pass.
struct CascadeRound {
    // Every pass moves each floating ball one row down; the last moves nothing.
    std::vector<CellChanges> passes;
    MergePass merges;
};

// The cascade after a drop: rounds until a merge pass finds no group, which
// leaves the board at rest.
std::vector<CascadeRound> settle_and_merge(Board& b, int merge_count);

}  // namespace rules
