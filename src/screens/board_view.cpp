/*
 * Carries the rules' board onto the window: a move runs in the rules on the shared board, and the
 * cells it reports are painted in order, without a full repaint. Lattice cells are a tenth of the
 * window, counted from 1, and the side panel covers columns 1 to 3.
 */
#include "screens/board_view.h"

#include "game/falling_pair.h"
#include "platform/kit.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/level_colors.h"

namespace {

constexpr int separator_color = 0xFC5454;

// Top-left corner of lattice cell (x, y) as window fractions.
double cell_left(int x) { return (x - 1) / 10.0; }
// Cell (4, 3) starts at 0.3 across and 0.2 down.
double cell_top(int y) { return (y - 1) / 10.0; }

// The side panel (left 30% of the window) in the current fill colour.
void fill_panel() { gfx_fill_rect(0, 0, window_width() * 3 / 10, window_height()); }

}  // namespace

void draw_cell(int level, int x, int y) {
    if (level == 0) return;
    int w = window_width() / 10;
    int h = window_height() / 10;
    // The strip holds the balls side by side from level 1: with cells 80 pixels wide, level 3
    // starts at pixel 160.
    draw_sprite(ball_strip, cell_left(x), cell_top(y), (level - 1) * w, 0, w, h);
}

// The cell's block of the play background is a tenth of the reference window.
void erase_cell(int x, int y) {
    const int block_width = settings.base_width / 10;
    const int block_height = settings.base_height / 10;
    draw_image(play_image, cell_left(x), cell_top(y), (x - 1) * block_width,
               (y - 1) * block_height, block_width, block_height);
}

void show_changes(const CellChanges& changes) {
    for (const CellChange& c : changes) {
        if (c.level != 0) {
            draw_cell(c.level, c.x, c.y);
        } else {
            erase_cell(c.x, c.y);
        }
    }
}

void set_cell(int level, int x, int y) {
    // Level 0 empties the cell but paints nothing, so the old picture stays until erase_cell or a
    // full redraw.
    board.cells[x][y] = level;
    draw_cell(level, x, y);
}

void draw_separator() { draw_line(0.3, 0.3, 1.0, 0.3, separator_color); }

void draw_panel(const rules::PanelFigures& figures) {
    const int level = figures.level;
    if (figures.merged_count != 0) {
        // Levels stack upwards from the bottom: level 3 spans 0.7 to 0.8.
        draw_number_box(figures.merged_count, 0.1, 1 - level / 10.0, 0.3, 1 - (level - 1) / 10.0,
                        level_colors[level + 1], settings.fill_color);
    }
    draw_number_box(static_cast<int>(figures.score), 0.3, 0.0, 1.0, 0.1, level_colors[figures.stage],
                    settings.fill_color);
}

void draw_panel_entry(int level) {
    draw_panel({level, board.merged_counts[level], board.score, board.stage});
}

void reset_board() {
    draw_background(play_image);
    rules::reset_board(board);
    fill_panel();
    // Drawn after the panel fill, which would otherwise cover it.
    draw_panel_entry(board.max_level);
    draw_cell(board.cells[1][10], 1, 10);  // the ladder's level-1 ball
}

void redraw_board() {
    load_images();
    draw_background(play_image);
    fill_panel();
    // Index 0 falls outside the window, at -0.1; columns 1 to 3 lie on the panel, so the balls
    // come after its fill.
    for (int x = 0; x <= 10; ++x) {
        for (int y = 0; y <= 10; ++y) draw_cell(board.cells[x][y], x, y);
    }
    for (int level = 1; level <= board.max_level; ++level) draw_panel_entry(level);
    draw_separator();
}

void spawn_pair() { show_changes(rules::spawn_pair(board, gfx_random)); }
void move_pair_left() { show_changes(rules::move_pair_left(board)); }
void move_pair_right() { show_changes(rules::move_pair_right(board)); }
void rotate_pair() { show_changes(rules::rotate_pair(board)); }
