// The board: the whole state of a game and its incremental picture.
#pragma once

#include <array>

#include "ui/level_colors.h"  // the colours the board draws its levels in

// The board's regions in cells[x][y]. The entry rows, where the falling pair
// lives, and the playfield below them share the columns 4..10.
constexpr int first_play_column = 4;
constexpr int last_play_column = 10;
constexpr int upper_entry_row = 2;
constexpr int lower_entry_row = 3;  // a new pair enters here
constexpr int last_play_row = 10;   // the playfield's bottom row

struct Board {
    int cells[12][12] = {};          // cells[x][y]; 0 empty, 1..10 a ball's level
    int max_level = 1;
    int stage = 1;
    double score = 0.0;
    std::array<int, 11> merged_counts = {};       // index 1..10
    std::array<double, 11> spawn_weights = {};    // index 1..10
    bool hidden_mode = false;
};

extern Board board;

void draw_cell(int level, int x, int y);
void erase_cell(int x, int y);
void set_cell(int level, int x, int y);
void clear_cell(int x, int y);
void move_ball(int to_x, int to_y, int from_x, int from_y);
bool entry_occupied();
void draw_separator();
void draw_panel_entry(int level);
void reset_board();
void redraw_board();
