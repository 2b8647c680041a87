/*
 * Checks how a new pair is drawn and how it moves and turns in the entry rows, all on the global
 * board. The draws are compared with levels worked out apart from the rules, from a table of
 * weights and known outputs of the generator, so a change in the weights or in the number or order
 * of draws shows up. The moves start from small pictures of rows 2 and 3, and their recorded
 * changes are painted on a second board that must end up the same. Each drawing test sets
 * max_level first, since the weights depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/falling_pair.h"
#include "rules/board_rows.h"
#include "rules/reference_random.h"

namespace {

using board_rows::get_rows;
using board_rows::put_rows;
using reference_random::mt19937_5489;
using namespace rules;

// Published weight table: weights of levels 1..m for each m.
const std::vector<std::vector<int>> weight_table = {
    {1},
    {1, 1},
    {1, 2, 1},
    {1, 2, 2, 1},
    {1, 2, 3, 2, 1},
    {1, 2, 3, 3, 2, 1},
    {1, 2, 3, 4, 3, 2, 1},
    {1, 2, 3, 4, 4, 3, 2, 1},
    {1, 2, 3, 4, 5, 4, 3, 2, 1},
    {1, 2, 3, 4, 5, 5, 4, 3, 2, 1},
};

// The level a raw 32-bit output picks for highest level m, computed from the
// table: u = output / 2^32, a = floor(u * sum), first level whose running sum exceeds a.
int expected_level(std::uint32_t output, int m) {
    // Row m - 1 holds the m weights, so m must be 1 to 10. Example for m = 10 and the output
    // 3499211612: u is about 0.8147 and the sum is 30, so a = 24; the running sums go 1, 3, 6, 10,
    // 15, 20, 24, 27, and 27 is the first above 24: level 8.
    const std::vector<int>& w = weight_table[m - 1];
    int sum = 0;
    for (int x : w) sum += x;
    // A double holds the quotient and its product with a sum of at most 30 exactly, so the floor
    // agrees with the integer draw of reference_random.h at every boundary.
    int a = static_cast<int>(std::floor(output / 4294967296.0 * sum));
    int running = 0;
    for (int level = 1; level <= m; ++level) {
        running += w[level - 1];
        if (running > a) return level;
    }
    // Not reached for m from 1 to 10: u is below 1, so a is at most sum - 1 and the last running
    // sum exceeds it.
    return -1;
}

// A fresh board for each test.
class FallingPair : public ::testing::Test {
protected:
    void SetUp() override { board = Board{}; }
};

// The call returns the sum and leaves the weights in board.spawn_weights, indexed by level from 1,
// while the table's columns start at 0. One board serves every m, so values left by a smaller m
// must be overwritten.
TEST_F(FallingPair, SpawnWeightsForEveryMaxLevel) {
    for (int m = 1; m <= 10; ++m) {
        SCOPED_TRACE("max_level " + std::to_string(m));
        board.max_level = m;
        int sum = 0;
        for (int w : weight_table[m - 1]) sum += w;
        EXPECT_EQ(compute_spawn_weights(board), sum);
        for (int level = 1; level <= m; ++level) {
            EXPECT_EQ(board.spawn_weights[level], weight_table[m - 1][level - 1]) << level;
        }
    }
}

TEST_F(FallingPair, RandomLevelFollowsTheGeneratorForAKnownSeed) {
    for (int m : {1, 3, 4, 10}) {
        SCOPED_TRACE("max_level " + std::to_string(m));
        board.max_level = m;
        // A new source for each m starts again at the first output. The loop stays in step with
        // the list only if random_level takes exactly one output per call.
        const RandomSource random = reference_random::seeded(5489);
        for (std::uint32_t output : mt19937_5489) EXPECT_EQ(random_level(board, random), expected_level(output, m));
    }
}

TEST_F(FallingPair, SpawnPairDrawsTwiceAndTheHiddenModeCopiesTheFirst) {
    board.max_level = 10;
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden mode" : "normal");
        board.hidden_mode = hidden;
        // The board is kept between the two modes, so the first mode's pair has to be cleared from
        // the entry rows.
        put_rows(2, {".......", "......."});
        const RandomSource random = reference_random::seeded(5489);
        const CellChanges changes = spawn_pair(board, random);
        int first = expected_level(mt19937_5489[0], 10);
        // The second output, 581869302, gives a = 4 of 30, which is level 3, against level 8 from
        // the first. The normal pair is thus 8 and 3 and the hidden one 8 and 8, so swapped draws
        // would be noticed.
        int second = hidden ? first : expected_level(mt19937_5489[1], 10);
        EXPECT_EQ(board.cells[6][3], first);
        EXPECT_EQ(board.cells[7][3], second);
        EXPECT_EQ(get_rows(2, 1), std::vector<std::string>{"......."});
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].level, first);
        EXPECT_EQ(changes[1].level, second);
        // The next draw uses the third output in both modes.
        EXPECT_EQ(random_level(board, random), expected_level(mt19937_5489[2], 10));
    }
}

TEST_F(FallingPair, MaxLevelThreeGivesAboutOneTwoOne) {
    board.max_level = 3;
    const RandomSource random = reference_random::seeded(12345);
    const int draws = 40000;
    int counts[4] = {};
    for (int i = 0; i < draws; ++i) {
        int level = random_level(board, random);
        // Fatal checks, because the level is used next as an index into counts, whose slot 0 stays
        // unused.
        ASSERT_GE(level, 1);
        ASSERT_LE(level, 3);
        ++counts[level];
    }
    // Expected 1/4, 1/2, 1/4; the bound is loose (many standard deviations).
    EXPECT_NEAR(counts[1], draws / 4, draws / 50);
    EXPECT_NEAR(counts[2], draws / 2, draws / 50);
    EXPECT_NEAR(counts[3], draws / 4, draws / 50);
}

struct PairCase {
    const char* name;
    std::vector<std::string> before;  // rows 2 and 3
    const char* moves;                // L left, R right, T turn
    std::vector<std::string> after;
};

TEST_F(FallingPair, MovesAndTurns) {
    const PairCase cases[] = {
        {"left", {".......", "..12..."}, "L", {".......", ".12...."}},
        {"right", {".......", "..12..."}, "R", {".......", "...12.."}},
        {"left stops at column 4", {".......", "..12..."}, "LLL", {".......", "12....."}},
        {"right stops at column 10", {".......", "..12..."}, "RRRR", {".......", ".....12"}},
        {"turn stands it in the right column, former left ball on top",
         {".......", "..12..."}, "T", {"...1...", "...2..."}},
        {"second turn lays it back with the sides swapped",
         {".......", "..12..."}, "TT", {".......", "..21..."}},
        {"four turns restore the start", {".......", "..12..."}, "TTTT", {".......", "..12..."}},
        {"turn at the left wall stands it in column 4", {".......", "12....."}, "T",
         {"1......", "2......"}},
        {"turn back at the left wall lays it in columns 4 and 5 swapped",
         {".......", "12....."}, "TT", {".......", "21....."}},
        {"vertical pair moves left and right", {"..1....", "..2...."}, "LLR",
         {".1.....", ".2....."}},
        {"vertical pair in column 4 does not move left", {"1......", "2......"}, "L",
         {"1......", "2......"}},
        {"vertical pair in column 10 does not move right", {"......1", "......2"}, "R",
         {"......1", "......2"}},
        {"turn at the right wall lays it in columns 9 and 10", {"......1", "......2"}, "T",
         {".......", ".....21"}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        board = Board{};
        board.max_level = 2;
        put_rows(2, c.before);
        // The recorded changes, laid over the board as it was, give the board
        // as it is: what the screen paints is what the rules did.
        Board shown = board;
        for (const char* m = c.moves; *m; ++m) {
            CellChanges changes;
            if (*m == 'L') changes = move_pair_left(board);
            if (*m == 'R') changes = move_pair_right(board);
            if (*m == 'T') changes = rotate_pair(board);
            for (const CellChange& change : changes) {
                // Order matters within a move: when 12 in columns 6 and 7 goes left, column 6 must
                // be recorded as emptied before the 2 is recorded there, or the 2 would be painted
                // over the 1.
                EXPECT_TRUE(change.level == 0 || shown.cells[change.x][change.y] == 0)
                    << "a ball painted over another at " << change.x << "," << change.y;
                shown.cells[change.x][change.y] = change.level;
            }
        }
        EXPECT_EQ(get_rows(2, 2), c.after);
        EXPECT_EQ(get_rows(4, 7), std::vector<std::string>(7, "......."));
        EXPECT_EQ(get_rows(2, 2, shown), c.after) << "the recorded changes";
    }
}

}  // namespace
