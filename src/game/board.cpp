// The board record, its cell operations and its picture. Every change to a cell
// repaints that cell at once; only redraw_board repaints the whole board.
#include "game/board.h"

#include "settings/settings.h"
#include "ui/draw.h"
#include "platform/kit.h"

Board board;

namespace {

constexpr int separator_color = 0xFC5454;

// Top-left corner of lattice cell (x, y) as window fractions.
double cell_left(int x) { return (x - 1) / 10.0; }
double cell_top(int y) { return (y - 1) / 10.0; }

}  // namespace

void draw_cell(int level, int x, int y) {
    if (level == 0) return;
    int w = window_width() / 10;
    int h = window_height() / 10;
    draw_sprite(ball_strip, cell_left(x), cell_top(y), (level - 1) * w, 0, w, h);
}

// The cell's block of the play background is a tenth of the reference window.
void erase_cell(int x, int y) {
    const int block_width = settings.base_width / 10;
    const int block_height = settings.base_height / 10;
    draw_image(play_image, cell_left(x), cell_top(y), (x - 1) * block_width,
               (y - 1) * block_height, block_width, block_height);
}

void set_cell(int level, int x, int y) {
    board.cells[x][y] = level;
    draw_cell(level, x, y);
}

void clear_cell(int x, int y) {
    board.cells[x][y] = 0;
    erase_cell(x, y);
}

void move_ball(int to_x, int to_y, int from_x, int from_y) {
    set_cell(board.cells[from_x][from_y], to_x, to_y);
    clear_cell(from_x, from_y);
}

bool entry_occupied() {
    for (int x = first_play_column; x <= last_play_column; ++x) {
        if (board.cells[x][upper_entry_row] != 0 || board.cells[x][lower_entry_row] != 0) {
            return true;
        }
    }
    return false;
}

void draw_separator() { draw_line(0.3, 0.3, 1.0, 0.3, separator_color); }

void draw_panel_entry(int level) {
    if (board.merged_counts[level] != 0) {
        draw_number_box(board.merged_counts[level], 0.1, 1 - level / 10.0, 0.3,
                        1 - (level - 1) / 10.0, level_colors[level + 1], settings.fill_color);
    }
    draw_number_box(static_cast<int>(board.score), 0.3, 0.0, 1.0, 0.1,
                    level_colors[board.stage], settings.fill_color);
}

namespace {

// The side panel (left 30% of the window) in the current fill colour.
void fill_panel() { gfx_fill_rect(0, 0, window_width() * 3 / 10, window_height()); }

}  // namespace

void reset_board() {
    draw_background(play_image);
    board.max_level = 1;
    board.stage = 1;
    board.score = 0.0;
    for (int level = 1; level <= 10; ++level) board.merged_counts[level] = 0;
    for (int x = 1; x <= 10; ++x) {
        for (int y = 1; y <= 10; ++y) board.cells[x][y] = 0;
    }
    fill_panel();
    draw_panel_entry(board.max_level);
    for (int level = 1; level <= board.max_level; ++level) set_cell(level, 1, 11 - level);
}

void redraw_board() {
    load_images();
    draw_background(play_image);
    fill_panel();
    for (int x = 0; x <= 10; ++x) {
        for (int y = 0; y <= 10; ++y) draw_cell(board.cells[x][y], x, y);
    }
    for (int level = 1; level <= board.max_level; ++level) draw_panel_entry(level);
    draw_separator();
}
