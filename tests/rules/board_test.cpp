#include <gtest/gtest.h>

#include "game/board.h"
#include "rules/board_rows.h"

namespace {

TEST(Board, EntryOccupiedLooksOnlyAtTheEntryRows) {
    struct Case {
        int x, y;
        bool occupied;
    } cases[] = {{4, 2, true}, {10, 3, true}, {7, 4, false}, {1, 3, false}, {3, 2, false}};
    for (const Case& c : cases) {
        Board b;
        b.cells[c.x][c.y] = 1;
        EXPECT_EQ(entry_occupied(b), c.occupied) << c.x << "," << c.y;
    }
}

// Moving a ball records where it went, then the emptied cell; moving an empty
// cell records only the emptied one (nothing is painted where nothing went).
TEST(Board, MoveBallRecordsItsCellsInOrder) {
    Board b;
    b.cells[5][4] = 3;
    CellChanges changes;
    rules::move_ball(b, changes, 5, 5, 5, 4);
    rules::move_ball(b, changes, 6, 2, 7, 2);
    EXPECT_EQ(b.cells[5][5], 3);
    EXPECT_EQ(b.cells[5][4], 0);
    EXPECT_EQ(changes, (CellChanges{{5, 5, 3}, {5, 4, 0}, {7, 2, 0}}));
}

}  // namespace
