// The replays through the rules the play screen plays out, with no window: the
// turn's test for the entry rows, the new pair, its moves and the cascade. They
// pin the rules end to end: any change to the draws, the moves, gravity,
// merging or scoring shows up here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game/falling_pair.h"
#include "game/settle_merge.h"
#include "rules/board_rows.h"
#include "rules/reference_random.h"
#include "rules/replay_cases.h"

namespace {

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
    for (const replay::ReplayCase& c : replay::cases()) {
        SCOPED_TRACE(c.name);
        board = Board{};
        rules::reset_board(board);
        board.hidden_mode = c.hidden_mode;

        EXPECT_EQ(play_script(replay::script, c.merge_count, reference_random::seeded(c.seed)), c.turns);
        EXPECT_EQ(board_rows::get_rows(2, 9), c.rows);
        replay::expect_progress(c);
    }
}

}  // namespace
