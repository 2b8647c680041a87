#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game_fixture.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"
#include "screen_fixture.h"
#include "screens/board_view.h"
#include "screens/settle_and_merge.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/level_colors.h"
#include "ui/window.h"

namespace {

using game_fixture::ball_color;
using game_fixture::ball_hole;
using game_fixture::block_color;
using game_fixture::put_rows;

// Pixel positions inside lattice cell (x, y) at the current window size.
int cell_left(int x) { return px((x - 1) / 10.0); }
int cell_top(int y) { return py((y - 1) / 10.0); }
int centre(int x, int y) {
    return kit_test::pixel(cell_left(x) + settings.width / 20, cell_top(y) + settings.height / 20);
}
// Inside the transparent corner of a ball picture.
int hole(int x, int y) { return kit_test::pixel(cell_left(x) + 2, cell_top(y) + 2); }

std::vector<int> snapshot(int left, int top, int right, int bottom) {
    std::vector<int> pixels;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) pixels.push_back(kit_test::pixel(x, y));
    }
    return pixels;
}

// With the stand-in pictures, which each test loads by opening its window.
class BoardPicture : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game_fixture::write_test_images(dir);
    }
};

struct WindowSize {
    int w, h;
};

// After a merge, emptied cells show their background block (digits wiped), the
// new ball shows its picture over the background, and the separator is drawn.
TEST_F(BoardPicture, MergeRepaintsTheCellsItChanges) {
    for (WindowSize size : {WindowSize{400, 400}, WindowSize{600, 500}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        board = Board{};
        open_test_window(size.w, size.h);
        reset_board();
        board.max_level = 2;
        board.stage = 2;
        game_fixture::put_ladder();
        put_rows(9, {"1......", "11....3"});
        for (int x = 4; x <= 10; ++x) {
            for (int y = 9; y <= 10; ++y) draw_cell(board.cells[x][y], x, y);
        }

        settle_and_merge();

        EXPECT_EQ(centre(4, 9), block_color(3, 8));
        EXPECT_EQ(centre(5, 10), block_color(4, 9));
        EXPECT_EQ(centre(4, 10), ball_color(2));
        EXPECT_EQ(hole(4, 10), block_color(3, 9));
        EXPECT_EQ(centre(10, 10), ball_color(3));
        EXPECT_EQ(kit_test::pixel(size.w / 2, py(0.3)), 0xFC5454);
    }
}

// A cascade is recorded whole before it is shown: each pass must be painted
// as it left the board, not as the cascade ends. Here the first pass merges
// three 1s into a 2 and the second, after the 2 above has fallen, three 2s
// into a 3: two level-ups, two new balls on the ladder.
TEST_F(BoardPicture, ACascadeShowsEachPassAsItLeftTheBoard) {
    open_test_window();
    reset_board();
    put_rows(9, {"12.....", "112...."});
    for (int x = 4; x <= 10; ++x) {
        for (int y = 9; y <= 10; ++y) draw_cell(board.cells[x][y], x, y);
    }

    settle_and_merge();

    ASSERT_EQ(board.max_level, 3);
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(centre(1, 11 - level), ball_color(level)) << level;
    EXPECT_TRUE(box_shows(0.1, 0.9, 0.3, 1.0, level_colors[2])) << "level 1's count";
    EXPECT_TRUE(box_shows(0.1, 0.8, 0.3, 0.9, level_colors[3])) << "level 2's count";
    EXPECT_TRUE(box_shows(0.3, 0.0, 1.0, 0.1, level_colors[3])) << "the score in stage 3's colour";
    EXPECT_EQ(centre(4, 10), ball_color(3));
    EXPECT_EQ(centre(5, 10), block_color(4, 9));
}

TEST_F(BoardPicture, PairMovesRepaintTheCellsTheyTouch) {
    open_test_window();
    reset_board();
    put_rows(2, {".......", "..12..."});
    draw_cell(1, 6, 3);
    draw_cell(2, 7, 3);
    rotate_pair();  // ball 1 onto (7, 2)
    EXPECT_EQ(centre(6, 3), block_color(5, 2));
    EXPECT_EQ(centre(7, 2), ball_color(1));
    EXPECT_EQ(centre(7, 3), ball_color(2));
    move_pair_right();
    EXPECT_EQ(centre(7, 2), block_color(6, 1));
    EXPECT_EQ(centre(7, 3), block_color(6, 2));
    EXPECT_EQ(centre(8, 2), ball_color(1));
    EXPECT_EQ(centre(8, 3), ball_color(2));
}

TEST_F(BoardPicture, ResetBoardPaintsBackgroundPanelAndLadder) {
    open_test_window();
    board.max_level = 4;
    board.stage = 4;
    board.score = 99;
    board.merged_counts[2] = 7;
    board.cells[5][6] = 3;
    board.cells[1][8] = 3;

    reset_board();

    EXPECT_EQ(board.max_level, 1);
    EXPECT_EQ(board.stage, 1);
    EXPECT_EQ(board.score, 0.0);
    EXPECT_EQ(board.merged_counts[2], 0);
    EXPECT_EQ(board.cells[5][6], 0);
    EXPECT_EQ(board.cells[1][8], 0);
    EXPECT_EQ(board.cells[1][10], 1);
    EXPECT_EQ(centre(5, 6), block_color(4, 5));
    EXPECT_EQ(centre(1, 10), ball_color(1));
    EXPECT_EQ(hole(1, 10), 0x000000);  // the ladder ball sits on the black panel
    EXPECT_EQ(centre(2, 5), 0x000000);
    EXPECT_EQ(kit_test::pixel(px(0.3) - 1, 0), 0x000000);
    EXPECT_EQ(kit_test::pixel(px(0.3), py(0.1) + 1), block_color(3, 1));
}

// A count box appears only for a level with merges; the score box always shows
// the score's integer part.
TEST_F(BoardPicture, PanelEntryShowsCountAndTruncatedScore) {
    open_test_window();
    board.stage = 3;
    const double x1 = 0.1, x2 = 0.3, y1 = 0.9, y2 = 1.0;  // level 1's count box
    for (int x : {2, 3}) erase_cell(x, 10);
    std::vector<int> before = snapshot(px(x1), py(y1), px(x2), py(y2));

    board.score = 107.9;
    draw_panel_entry(1);
    EXPECT_EQ(snapshot(px(x1), py(y1), px(x2), py(y2)), before) << "no count box for 0 merges";
    std::vector<int> shown = snapshot(px(0.3), 0, px(1.0), py(0.1));
    draw_number_box(107, 0.3, 0.0, 1.0, 0.1, level_colors[3], 0);
    EXPECT_EQ(snapshot(px(0.3), 0, px(1.0), py(0.1)), shown);
    draw_number_box(108, 0.3, 0.0, 1.0, 0.1, level_colors[3], 0);
    EXPECT_NE(snapshot(px(0.3), 0, px(1.0), py(0.1)), shown);

    board.merged_counts[1] = 12;
    draw_panel_entry(1);
    EXPECT_TRUE(box_shows(x1, y1, x2, y2, level_colors[2]));
    EXPECT_EQ(kit_test::pixel(px(x1), py(y1)), 0x000000);
}

// After the window changes size, redraw_board shows the same game at the new size.
TEST_F(BoardPicture, RedrawBoardRepaintsEverythingAtTheNewSize) {
    open_test_window();
    reset_board();
    board.max_level = 3;
    board.stage = 3;
    board.merged_counts[2] = 6;
    game_fixture::put_ladder();
    put_rows(9, {".2.....", "13....3"});

    settings.width = 600;
    settings.height = 500;
    reopen_window();
    redraw_board();

    EXPECT_EQ(kit_test::surface_width(), 600);
    EXPECT_EQ(centre(5, 9), ball_color(2));
    EXPECT_EQ(centre(4, 10), ball_color(1));
    EXPECT_EQ(centre(5, 10), ball_color(3));
    EXPECT_EQ(centre(10, 10), ball_color(3));
    EXPECT_EQ(centre(6, 10), block_color(5, 9));
    EXPECT_EQ(centre(4, 9), block_color(3, 8));
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(centre(1, 11 - level), ball_color(level));
    EXPECT_EQ(centre(1, 7), 0x000000);
    EXPECT_TRUE(box_shows(0.1, 0.8, 0.3, 0.9, level_colors[3])) << "level 2's count";
    EXPECT_FALSE(box_shows(0.1, 0.9, 0.3, 1.0, level_colors[2])) << "level 1 has no count";
    EXPECT_EQ(kit_test::pixel(450, py(0.3)), 0xFC5454);
}

}  // namespace
