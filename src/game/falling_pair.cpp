// The falling pair: weighted levels for new balls, the pair's entry and its
// moves. The pair has no record; it is the content of the entry rows.
#include "game/falling_pair.h"

namespace rules {

namespace {

// Triangular weight of level i for highest level m; the comparison is strict
// and made in floating point, so the middle pair of an even m ties.
int spawn_weight(int i, int m) { return (m + 0.5) / 2 > i ? i : m - i + 1; }

// First column from the left rightwards whose entry-row cell holds a ball,
// or 0 when the entry row is empty (no pair to move).
int leftmost_pair_column(const Board& b) {
    for (int k = first_play_column; k <= last_play_column; ++k) {
        if (b.cells[k][lower_entry_row] != 0) return k;
    }
    return 0;
}

void shift_left(Board& b, CellChanges& changes) {
    int k = leftmost_pair_column(b);
    if (k <= first_play_column) return;
    move_ball(b, changes, k - 1, upper_entry_row, k, upper_entry_row);
    move_ball(b, changes, k - 1, lower_entry_row, k, lower_entry_row);
    if (b.cells[k + 1][lower_entry_row] != 0) {
        move_ball(b, changes, k, lower_entry_row, k + 1, lower_entry_row);
    }
}

}  // namespace

int rightmost_pair_column(const Board& b) {
    for (int k = last_play_column; k >= first_play_column; --k) {
        if (b.cells[k][lower_entry_row] != 0) return k;
    }
    return 0;
}

int compute_spawn_weights(Board& b) {
    int sum = 0;
    for (int i = 1; i <= b.max_level; ++i) {
        int weight = spawn_weight(i, b.max_level);
        b.spawn_weights[i] = weight;
        sum += weight;
    }
    return sum;
}

int random_level(Board& b, const RandomSource& random) {
    int total = compute_spawn_weights(b);
    int a = random(total);
    int n = 0;
    while (a >= 0) {
        ++n;
        a -= spawn_weight(n, b.max_level);
    }
    return n;
}

CellChanges spawn_pair(Board& b, const RandomSource& random) {
    int first = random_level(b, random);
    int second = random_level(b, random);  // drawn even in the hidden mode, so the sequence advances by two
    if (b.hidden_mode) second = first;
    b.cells[6][lower_entry_row] = first;
    b.cells[7][lower_entry_row] = second;
    return {{6, lower_entry_row, first}, {7, lower_entry_row, second}};
}

CellChanges move_pair_left(Board& b) {
    CellChanges changes;
    shift_left(b, changes);
    return changes;
}

CellChanges move_pair_right(Board& b) {
    CellChanges changes;
    int k = rightmost_pair_column(b);
    if (k == 0 || k >= last_play_column) return changes;
    move_ball(b, changes, k + 1, upper_entry_row, k, upper_entry_row);
    move_ball(b, changes, k + 1, lower_entry_row, k, lower_entry_row);
    if (b.cells[k - 1][lower_entry_row] != 0) {
        move_ball(b, changes, k, lower_entry_row, k - 1, lower_entry_row);
    }
    return changes;
}

CellChanges rotate_pair(Board& b) {
    CellChanges changes;
    int k = leftmost_pair_column(b);
    if (k == 0) return changes;
    if (b.cells[k][upper_entry_row] == 0) {
        // Horizontal in k, k + 1: the left ball climbs onto the right one.
        move_ball(b, changes, k + 1, upper_entry_row, k, lower_entry_row);
        if (k == first_play_column) shift_left(b, changes);
    } else if (k == first_play_column) {
        // Vertical against the left wall: the upper ball steps down to the right.
        move_ball(b, changes, first_play_column + 1, lower_entry_row, first_play_column, upper_entry_row);
    } else {
        // Vertical in k: the lower ball steps left, the upper one drops into its place.
        move_ball(b, changes, k - 1, lower_entry_row, k, lower_entry_row);
        move_ball(b, changes, k, lower_entry_row, k, upper_entry_row);
    }
    return changes;
}

}  // namespace rules
