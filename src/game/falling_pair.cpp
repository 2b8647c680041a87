// The falling pair: weighted levels for new balls, the pair's entry and its
// moves. The pair has no record; it is the content of the entry rows.
#include "game/falling_pair.h"

#include "game/board.h"
#include "platform/kit.h"

namespace {

constexpr int entry_row = 3;   // the pair's lower row
constexpr int upper_row = 2;
constexpr int left_wall = 4;   // leftmost column a pair may touch
constexpr int right_wall = 10; // rightmost column a pair may touch

// Triangular weight of level i for highest level m; the comparison is strict
// and made in floating point, so the middle pair of an even m ties.
int spawn_weight(int i, int m) { return (m + 0.5) / 2 > i ? i : m - i + 1; }

// First column from the left wall rightwards whose entry-row cell holds a ball,
// or 0 when the entry row is empty (no pair to move).
int leftmost_pair_column() {
    for (int k = left_wall; k <= right_wall; ++k) {
        if (board.cells[k][entry_row] != 0) return k;
    }
    return 0;
}

int rightmost_pair_column() {
    for (int k = right_wall; k >= left_wall; --k) {
        if (board.cells[k][entry_row] != 0) return k;
    }
    return 0;
}

}  // namespace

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
    set_cell(a, 6, entry_row);
    set_cell(b, 7, entry_row);
}

void move_pair_left() {
    int k = leftmost_pair_column();
    if (k <= left_wall) return;
    move_ball(k - 1, upper_row, k, upper_row);
    move_ball(k - 1, entry_row, k, entry_row);
    if (board.cells[k + 1][entry_row] != 0) move_ball(k, entry_row, k + 1, entry_row);
}

void move_pair_right() {
    int k = rightmost_pair_column();
    if (k == 0 || k >= right_wall) return;
    move_ball(k + 1, upper_row, k, upper_row);
    move_ball(k + 1, entry_row, k, entry_row);
    if (board.cells[k - 1][entry_row] != 0) move_ball(k, entry_row, k - 1, entry_row);
}

void rotate_pair() {
    int k = leftmost_pair_column();
    if (k == 0) return;
    if (board.cells[k][upper_row] == 0) {
        // Horizontal in k, k + 1: the left ball climbs onto the right one.
        move_ball(k + 1, upper_row, k, entry_row);
        if (k == left_wall) move_pair_left();
    } else if (k == left_wall) {
        // Vertical against the left wall: the upper ball steps down to the right.
        move_ball(left_wall + 1, entry_row, left_wall, upper_row);
    } else {
        // Vertical in k: the lower ball steps left, the upper one drops into its place.
        move_ball(k - 1, entry_row, k, entry_row);
        move_ball(k, entry_row, k, upper_row);
    }
}
