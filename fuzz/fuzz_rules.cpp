// The rules, on boards and moves the input chooses: a game is set up from the
// input (merge count, speed, hidden mode, highest level, the balls of the
// playfield), brought to rest, and then played turn by turn, each pair shifted
// and turned as the input says and dropped, by the rules alone (no window,
// folder or clock: what the screen would paint is only recorded). After
// every cascade the board is at rest and within the rules: no ball floats, no
// group of merge_count or more equal balls is left, the score never falls,
// levels stay 0..10 and no higher than max_level, and max_level and stage stay
// in their bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "fuzz_support.h"
#include "game/board.h"
#include "game/falling_pair.h"
#include "game/settle_merge.h"

namespace {

// Turns per input at most; each costs one input byte or more anyway.
constexpr int most_turns = 400;
// Moves of one pair at most before it is dropped.
constexpr int most_moves = 24;

// The size of the group of equal balls around (x, y) in the searched area,
// found by a search of the fuzzer's own (not the game's).
int group_size(int x, int y) {
    const int level = board.cells[x][y];
    bool seen[12][12] = {};
    int stack_x[63], stack_y[63];
    int top = 0, size = 0;
    stack_x[top] = x;
    stack_y[top++] = y;
    seen[x][y] = true;
    while (top > 0) {
        const int a = stack_x[--top], b = stack_y[top];
        ++size;
        const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
        for (int d = 0; d < 4; ++d) {
            const int nx = a + dx[d], ny = b + dy[d];
            if (nx < first_play_column || nx > last_play_column || ny < upper_entry_row || ny > last_play_row) continue;
            if (seen[nx][ny] || board.cells[nx][ny] != level) continue;
            seen[nx][ny] = true;
            stack_x[top] = nx;
            stack_y[top++] = ny;
        }
    }
    return size;
}

struct Progress {
    double score;
    int max_level;
    int stage;
    std::array<int, 11> merged_counts;
};

Progress progress() { return {board.score, board.max_level, board.stage, board.merged_counts}; }

// The board as settle_and_merge must leave it, and what may only grow.
void check_at_rest(const Progress& before, int merge_count) {
    for (int x = 0; x < 12; ++x) {
        for (int y = 0; y < 12; ++y) FUZZ_CHECK(board.cells[x][y] >= 0 && board.cells[x][y] <= 10);
    }
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = upper_entry_row; y <= last_play_row; ++y) {
            const int level = board.cells[x][y];
            if (level == 0) continue;
            FUZZ_CHECK(level <= board.max_level);
            if (y < last_play_row) FUZZ_CHECK(board.cells[x][y + 1] != 0);  // no ball floats
            FUZZ_CHECK(group_size(x, y) < merge_count);
        }
    }
    FUZZ_CHECK(board.max_level >= 1 && board.max_level <= 10);
    FUZZ_CHECK(board.stage >= board.max_level && board.stage <= 11);
    FUZZ_CHECK(board.max_level >= before.max_level && board.stage >= before.stage);
    FUZZ_CHECK(std::isfinite(board.score) && board.score >= before.score);
    for (int level = 1; level <= 10; ++level) FUZZ_CHECK(board.merged_counts[level] >= before.merged_counts[level]);
}

// merge_count mostly from the player's bounds 2..5; now and then the hidden
// mode's 1 or a wide one up to 50.
int decode_merge_count(std::uint8_t b) {
    if (b < 200) return 2 + b % 4;
    if (b < 228) return 1;
    return 6 + b % 45;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int merge_count = decode_merge_count(in.ConsumeIntegral<std::uint8_t>());
    // The game's generator, drawn from as the kit draws: output x n / 2^32.
    std::mt19937 generator(in.ConsumeIntegral<std::uint32_t>());
    const RandomSource random = [&generator](int n) {
        return static_cast<int>((std::uint64_t{generator()} * static_cast<std::uint64_t>(n)) >> 32);
    };

    board = Board{};
    rules::reset_board(board);
    board.hidden_mode = in.ConsumeBool();
    board.max_level = in.ConsumeIntegralInRange(1, 10);
    board.stage = board.max_level == 10 && in.ConsumeBool() ? 11 : board.max_level;
    for (int level = 1; level <= board.max_level; ++level) board.cells[1][11 - level] = level;
    // The playfield below the entry rows, any balls up to the highest level,
    // floating or grouped as they come: the first cascade brings it to rest.
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = lower_entry_row + 1; y <= last_play_row; ++y) {
            board.cells[x][y] = in.ConsumeIntegralInRange(0, board.max_level);
        }
    }
    Progress before = progress();
    rules::settle_and_merge(board, merge_count);
    check_at_rest(before, merge_count);

    for (int turn = 0; turn < most_turns && in.remaining_bytes() > 0 && !entry_occupied(); ++turn) {
        rules::spawn_pair(board, random);
        for (int move = 0; move < most_moves && in.remaining_bytes() > 0; ++move) {
            const int op = in.ConsumeIntegralInRange(0, 3);
            if (op == 0) rules::move_pair_left(board);
            if (op == 1) rules::move_pair_right(board);
            if (op == 2) rules::rotate_pair(board);
            if (op == 3) break;  // drop
        }
        before = progress();
        rules::settle_and_merge(board, merge_count);
        check_at_rest(before, merge_count);
    }
    return 0;
}
