// The falling pair: weighted levels for new balls, the pair's entry and its
// moves. The pair has no record; it is the content of the entry rows.
#include "game/falling_pair.h"

#include "game/board.h"
#include "platform/kit.h"

namespace {

// Triangular weight of level i for highest level m; the comparison is strict
// and made in floating point, so the middle pair of an even m ties.
int spawn_weight(int i, int m) { return (m + 0.5) / 2 > i ? i : m - i + 1; }

// First column from the left rightwards whose entry-row cell holds a ball,
// or 0 when the entry row is empty (no pair to move).
int leftmost_pair_column() {
    for (int k = first_play_column; k <= last_play_column; ++k) {
        if (board.cells[k][lower_entry_row] != 0) return k;
    }
    return 0;
}

}  // namespace

int rightmost_pair_column() {
    for (int k = last_play_column; k >= first_play_column; --k) {
        if (board.cells[k][lower_entry_row] != 0) return k;
    }
    return 0;
}

int compute_spawn_weights() {
    int sum = 0;
    for (int i = 1; i <= board.max_level; ++i) {
        int weight = spawn_weight(i, board.max_level);
        board.spawn_weights[i] = weight;
        sum += weight;
    }
    return sum;
}

int random_level() {
    int total = compute_spawn_weights();
    int a = gfx_random(total);
    int n = 0;
    while (a >= 0) {
        ++n;
        a -= spawn_weight(n, board.max_level);
    }
    return n;
}

void spawn_pair() {
    int a = random_level();
    int b = random_level();  // drawn even in the hidden mode, so the sequence advances by two
    if (board.hidden_mode) b = a;
    set_cell(a, 6, lower_entry_row);
    set_cell(b, 7, lower_entry_row);
}

void move_pair_left() {
    int k = leftmost_pair_column();
    if (k <= first_play_column) return;
    move_ball(k - 1, upper_entry_row, k, upper_entry_row);
    move_ball(k - 1, lower_entry_row, k, lower_entry_row);
    if (board.cells[k + 1][lower_entry_row] != 0) {
        move_ball(k, lower_entry_row, k + 1, lower_entry_row);
    }
}

void move_pair_right() {
    int k = rightmost_pair_column();
    if (k == 0 || k >= last_play_column) return;
    move_ball(k + 1, upper_entry_row, k, upper_entry_row);
    move_ball(k + 1, lower_entry_row, k, lower_entry_row);
    if (board.cells[k - 1][lower_entry_row] != 0) {
        move_ball(k, lower_entry_row, k - 1, lower_entry_row);
    }
}

void rotate_pair() {
    int k = leftmost_pair_column();
    if (k == 0) return;
    if (board.cells[k][upper_entry_row] == 0) {
        // Horizontal in k, k + 1: the left ball climbs onto the right one.
        move_ball(k + 1, upper_entry_row, k, lower_entry_row);
        if (k == first_play_column) move_pair_left();
    } else if (k == first_play_column) {
        // Vertical against the left wall: the upper ball steps down to the right.
        move_ball(first_play_column + 1, lower_entry_row, first_play_column, upper_entry_row);
    } else {
        // Vertical in k: the lower ball steps left, the upper one drops into its place.
        move_ball(k - 1, lower_entry_row, k, lower_entry_row);
        move_ball(k, lower_entry_row, k, upper_entry_row);
    }
}
