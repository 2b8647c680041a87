// What the cascade records, which the play screen paints, paces and sounds
// (the turn's outcomes as the player sees them: settle_merge_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game/settle_merge.h"
#include "rules/board_rows.h"

namespace {

using board_rows::get_rows;
using board_rows::put_rows;
using rules::CascadeRound;

// Makes a board in mid-game from nine pictures, rows 2 to 10 from the top. max_level has to be set
// before put_ladder, which reads it to decide which levels stand in column 1.
Board board_of(const std::vector<std::string>& rows_2_to_10, int max_level) {
    Board b;
    b.max_level = max_level;
    b.stage = max_level;
    board_rows::put_ladder(b);
    put_rows(2, rows_2_to_10, b);
    return b;
}

const std::vector<std::string> empty_rows(7, ".......");

TEST(Cascade, RecordsAMergeWithItsCellsPanelLevelUpAndNewBall) {
    Board b = board_of({".......", ".......", ".......", ".......", ".......", ".......", ".......",
                        "1......", "11....."},
                       1);
    const std::vector<CascadeRound> rounds = rules::settle_and_merge(b, 3);

    ASSERT_EQ(rounds.size(), 2u) << "the merge, then a round that finds nothing";
    // The expected value is a vector holding one empty CellChanges: a round in which nothing moves
    // still records its closing empty pass.
    EXPECT_EQ(rounds[0].passes, std::vector<CellChanges>(1)) << "nothing falls: one pass";
    ASSERT_EQ(rounds[0].merges.groups.size(), 1u);
    const rules::MergedGroup& group = rounds[0].merges.groups[0];
    EXPECT_EQ(group.level, 1);
    EXPECT_EQ(group.cells, (std::vector<Cell>{{4, 9}, {4, 10}, {5, 10}})) << "right, below, left, above";
    EXPECT_EQ(group.panel.merged_count, 3);
    EXPECT_DOUBLE_EQ(group.panel.score, 108);
    EXPECT_EQ(group.panel.stage, 1) << "the panel is drawn before the level-up";
    // 7 columns x 9 rows = 63: the merged balls were the only ones, so the whole area is listed,
    // including (4, 10), where the new ball is about to appear.
    EXPECT_EQ(rounds[0].merges.empty_cells.size(), 63u);
    ASSERT_TRUE(rounds[0].merges.level_up.has_value());
    EXPECT_EQ(rounds[0].merges.level_up->level, 2);
    EXPECT_EQ(rounds[0].merges.level_up->stage, 2);
    EXPECT_EQ(rounds[0].merges.new_balls, (CellChanges{{4, 10, 2}}));
    EXPECT_TRUE(rounds[1].merges.groups.empty());
    EXPECT_EQ(b.cells[1][9], 2) << "the ladder";
    EXPECT_EQ(b.cells[4][10], 2);
}

// The board before, with every recorded change laid over it in order, is the
// board after: the record leaves nothing out. The cells a merge pass names as
// empty are those empty once its groups are gone.
TEST(Cascade, TheRecordReplaysToTheBoardItLeaves) {
    // In the first case the 1s at (5, 9) and (6, 2) fall to join the one at (6, 10), which makes a
    // group of three. In the last, the 9 at (6, 10) keeps two groups of three As apart, so one
    // pass has more than one group to record.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int merge_count, max_level;
    } cases[] = {
        {"a fall, then a cascade of two passes",
         {"..1....", ".......", ".......", ".......", ".......", ".......", ".......", "21.....", "2.1...."}, 3, 2},
        {"merge count 1 empties the board",
         {".......", ".......", ".......", ".......", ".......", ".......", "8......", ".......", ".....99"}, 1, 9},
        {"level-10 groups vanish",
         {".......", ".......", ".......", ".......", ".......", ".......", ".......", "A......", "AA9AAA."}, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b = board_of(c.rows, c.max_level);
        // Copied before the cascade changes b; from here on only the record may alter it.
        Board shown = b;
        const std::vector<CascadeRound> rounds = rules::settle_and_merge(b, c.merge_count);
        for (const CascadeRound& round : rounds) {
            EXPECT_TRUE(round.passes.back().empty()) << "the last pass moves nothing";
            for (const CellChanges& pass : round.passes) {
                for (const CellChange& change : pass) shown.cells[change.x][change.y] = change.level;
            }
            // Groups are erased after all the falls, since their cells are given as they lie once
            // the balls have settled.
            for (const rules::MergedGroup& group : round.merges.groups) {
                for (const Cell& cell : group.cells) shown.cells[cell.x][cell.y] = 0;
            }
            // Compared before the new balls are painted, because they fill cells that the list
            // names as empty. The order counts too: column by column, each from the top down.
            if (!round.merges.groups.empty()) {
                std::vector<Cell> empty;
                for (int x = 4; x <= 10; ++x) {
                    for (int y = 2; y <= 10; ++y) {
                        if (shown.cells[x][y] == 0) empty.push_back({x, y});
                    }
                }
                EXPECT_EQ(round.merges.empty_cells, empty);
            }
            if (round.merges.level_up) {
                const int level = round.merges.level_up->level;
                shown.cells[1][11 - level] = level;
            }
            for (const CellChange& ball : round.merges.new_balls) shown.cells[ball.x][ball.y] = ball.level;
        }
        // The cascade ends with a round that finds no group, so the round before it is the last
        // that merged.
        EXPECT_TRUE(rounds.back().merges.groups.empty());
        // All 12 x 12 cells are compared, so the ladder in column 1 and the cells around the area
        // must match as well.
        for (int x = 0; x < 12; ++x) {
            for (int y = 0; y < 12; ++y) EXPECT_EQ(shown.cells[x][y], b.cells[x][y]) << x << "," << y;
        }
        // The last group's panel already shows the final score. Taking the round before the last
        // needs at least one merge, which each case has.
        EXPECT_DOUBLE_EQ(rounds[rounds.size() - 2].merges.groups.back().panel.score, b.score);
    }
}

}  // namespace
