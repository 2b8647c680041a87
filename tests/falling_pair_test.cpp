/*
 * Tests how pairs are spawned, moved and turned on the global board, by setting its fields and
 * rows, calling the game functions and reading the cells back. Level choice is checked against an
 * independent calculation: a fixed seed makes the generator's raw outputs known, and the weight
 * table turns each output into the level that must come out. A looser statistical test checks the
 * proportions over many draws. Moves are checked as pictures of the rows before and after a string
 * of key letters. The tests share global state, so the fixture resets it before each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/falling_pair.h"
#include "game_fixture.h"
#include "support.h"
#include "platform/testing/kit_test.h"

namespace {

using game_fixture::get_rows;
using game_fixture::put_rows;

// The first outputs of MT19937 seeded with 5489, as published with the
// generator's reference implementation.
const std::uint32_t mt5489[] = {3499211612u, 581869302u,  3890346734u, 3586334585u,
                                545404204u,  4161255391u, 3922919429u, 949333985u,
                                2715962298u, 1323567403u};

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
    // Rows of the table are found by m - 1, so m must lie in 1 to 10.
    const std::vector<int>& w = weight_table[m - 1];
    int sum = 0;
    for (int x : w) sum += x;
    // The double divisor keeps the fraction below 1, so a is at most sum - 1 and the loop finds a
    // level. For output 3499211612 and m = 10 the fraction is about 0.8147 and the sum 30, which
    // gives a = 24.
    int a = static_cast<int>(std::floor(output / 4294967296.0 * sum));
    int running = 0;
    for (int level = 1; level <= m; ++level) {
        running += w[level - 1];
        // The comparison is strict: with a = 24 the running sum is exactly 24 at level 7, so the
        // answer is level 8, where it reaches 27.
        if (running > a) return level;
    }
    return -1;
}

class FallingPair : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        game_fixture::write_test_images(dir_);
        open_test_window();
    }
    // Built before SetUp runs and destroyed with the fixture, so the folder exists for the whole
    // test.
    TempDir dir_;
};

TEST_F(FallingPair, SpawnWeightsForEveryMaxLevel) {
    for (int m = 1; m <= 10; ++m) {
        SCOPED_TRACE("max_level " + std::to_string(m));
        board.max_level = m;
        int sum = 0;
        for (int w : weight_table[m - 1]) sum += w;
        EXPECT_EQ(compute_spawn_weights(), sum);
        for (int level = 1; level <= m; ++level) {
            // spawn_weights is indexed by the level itself, from 1, while the table rows start at
            // 0.
            EXPECT_EQ(board.spawn_weights[level], weight_table[m - 1][level - 1]) << level;
        }
    }
}

TEST_F(FallingPair, RandomLevelFollowsTheGeneratorForAKnownSeed) {
    for (int m : {1, 3, 4, 10}) {
        SCOPED_TRACE("max_level " + std::to_string(m));
        board.max_level = m;
        // Seeding again for each m restarts the sequence, so the comparison begins at the first
        // output. It holds only if random_level uses exactly one output per call.
        kit_test::seed_random(5489);
        for (std::uint32_t output : mt5489) EXPECT_EQ(random_level(), expected_level(output, m));
    }
}

TEST_F(FallingPair, SpawnPairDrawsTwiceAndTheHiddenModeCopiesTheFirst) {
    board.max_level = 10;
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden mode" : "normal");
        board.hidden_mode = hidden;
        // Empties the spawn rows, which still hold the first pass's pair when the second begins.
        put_rows(2, {".......", "......."});
        kit_test::seed_random(5489);
        spawn_pair();
        int first = expected_level(mt5489[0], 10);
        // With this seed the normal pair is 8 and 3, and the hidden one 8 and 8.
        int second = hidden ? first : expected_level(mt5489[1], 10);
        EXPECT_EQ(board.cells[6][3], first);
        EXPECT_EQ(board.cells[7][3], second);
        // The pair starts lying flat in row 3, so row 2 above it stays empty.
        EXPECT_EQ(get_rows(2, 1), std::vector<std::string>{"......."});
        // The next draw uses the third output in both modes.
        EXPECT_EQ(random_level(), expected_level(mt5489[2], 10));
    }
}

TEST_F(FallingPair, MaxLevelThreeGivesAboutOneTwoOne) {
    board.max_level = 3;
    kit_test::seed_random(12345);
    const int draws = 40000;
    int counts[4] = {};
    for (int i = 0; i < draws; ++i) {
        int level = random_level();
        // ASSERT ends the test before a level outside 1 to 3 could index past counts.
        ASSERT_GE(level, 1);
        ASSERT_LE(level, 3);
        ++counts[level];
    }
    // Expected 1/4, 1/2, 1/4; the bound is loose (many standard deviations).
    EXPECT_NEAR(counts[1], draws / 4, draws / 50);
    // The margin is 800 draws, against a standard deviation of 100 here and about 87 for the outer
    // levels.
    EXPECT_NEAR(counts[2], draws / 2, draws / 50);
    EXPECT_NEAR(counts[3], draws / 4, draws / 50);
}

// In the row pictures a dot is an empty cell, a digit is a ball's level, and the first character
// is column 4.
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
        // A fresh board keeps one case's balls out of the next; max_level must be set after this,
        // since the assignment replaces it.
        board = Board{};
        board.max_level = 2;
        put_rows(2, c.before);
        for (const char* m = c.moves; *m; ++m) {
            if (*m == 'L') move_pair_left();
            if (*m == 'R') move_pair_right();
            if (*m == 'T') rotate_pair();
        }
        EXPECT_EQ(get_rows(2, 2), c.after);
        // Rows 4 to 10 must still be empty, which catches a ball dropped or copied below the pair.
        EXPECT_EQ(get_rows(4, 7), std::vector<std::string>(7, "......."));
    }
}

}  // namespace
