// Whole games from a seed and a script of moves, run through the rules the play
// screen plays out, with no window: the turn's test for the entry rows, the new
// pair, its moves and the cascade. They pin the rules end to end: any change to
// the draws, the moves, gravity, merging or scoring shows up here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game/falling_pair.h"
#include "game/settle_merge.h"
#include "rules/board_rows.h"
#include "rules/reference_random.h"

namespace {

// One turn's moves before the drop: L left, R right, T turn.
const std::vector<std::string> script = {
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

// Plays turns until a turn would begin with a ball in the entry rows.
int play_script(const std::vector<std::string>& turns, int merge_count, const RandomSource& random) {
    int played = 0;
    for (const std::string& moves : turns) {
        if (entry_occupied(board)) break;
        rules::spawn_pair(board, random);
        for (char m : moves) {
            if (m == 'L') rules::move_pair_left(board);
            if (m == 'R') rules::move_pair_right(board);
            if (m == 'T') rules::rotate_pair(board);
        }
        rules::settle_and_merge(board, merge_count);
        ++played;
    }
    return played;
}

TEST(Replay, ScriptedGamesEndInKnownBoards) {
    const ReplayCase cases[] = {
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
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        board = Board{};
        rules::reset_board(board);
        board.hidden_mode = c.hidden_mode;

        EXPECT_EQ(play_script(script, c.merge_count, reference_random::seeded(c.seed)), c.turns);
        EXPECT_EQ(board_rows::get_rows(2, 9), c.rows);
        EXPECT_DOUBLE_EQ(board.score, c.score);
        EXPECT_EQ(board.max_level, c.max_level);
        EXPECT_EQ(board.stage, c.stage);
        std::vector<int> merged(board.merged_counts.begin() + 1, board.merged_counts.end());
        EXPECT_EQ(merged, c.merged_counts);
    }
}

}  // namespace
