// Whole games from a seed and a script of moves, with the outcomes they must
// reach: played through the rules alone (rules/replay_test.cpp) and through
// the play screen by keys (replay_screen_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"

namespace replay {

// One turn's moves before the drop: L left, R right, T turn.
inline const std::vector<std::string> script = {
    "",    "LLL", "RRR", "T",   "TLL", "TRRR", "L",  "RR",  "TL",  "R",   "LL",  "TRR",
    "TLLL", "RRRR", "",  "TT",  "LLT", "RRT",  "TR", "L",   "RRR", "T",   "LL",  "TTRR",
    "TLL", "R",   "",    "LLL", "TRRR", "RR",  "TL", "",    "LLLL", "T",  "RRR", "TTL",
    "L",   "TRR", "RRRR", "LL", "T",   "",     "TLLL", "R", "RR",  "TT",  "LLL", "TR",
};

struct ReplayCase {
    const char* name;
    std::uint32_t seed;
    int merge_count;
    bool hidden_mode;
    // Expected at the end: turns played before the entry rows stayed occupied
    // (or the script ran out), the area rows 2..10, score and progress.
    int turns;
    std::vector<std::string> rows;
    double score;
    int max_level, stage;
    std::vector<int> merged_counts;  // levels 1..10
};

// The games of the script.
inline const std::vector<ReplayCase>& cases() {
    static const std::vector<ReplayCase> all = {
        // Ends by a ball left in row 3 of a full column.
        {"merge count 3", 20240601u, 3, false, 37,
         {".......", ".4.....", "32.....", "354....", "214....", "4422...", "1154..3", "3435243",
          "3141532"},
         2646, 5, 5, {8, 22, 21, 8, 0, 0, 0, 0, 0, 0}},
        // Equal-level pairs; plays the whole script.
        {"hidden mode, merge count 2", 7u, 2, true, 48,
         {".......", ".......", ".......", "5...8..", "67..4..", "748.24.", "481276.", "5358324",
          "6145141"},
         3904, 8, 8, {4, 11, 23, 29, 23, 17, 9, 0, 0, 0}},
    };
    return all;
}

// The game's score and progress as the case expects them.
inline void expect_progress(const ReplayCase& c, const Board& b = board) {
    EXPECT_DOUBLE_EQ(b.score, c.score);
    EXPECT_EQ(b.max_level, c.max_level);
    EXPECT_EQ(b.stage, c.stage);
    std::vector<int> merged(b.merged_counts.begin() + 1, b.merged_counts.end());
    EXPECT_EQ(merged, c.merged_counts);
}

}  // namespace replay
