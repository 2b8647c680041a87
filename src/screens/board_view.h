// The board as the player sees it: the rules' state changes painted as they
// happen. Every cell the rules change is repainted at once; only
// redraw_board repaints the whole board.
#pragma once

#include "game/board.h"
#include "game/settle_merge.h"

// A ball's picture over what is shown (level 0 paints nothing), and a cell's
// block of the play background.
void draw_cell(int level, int x, int y);
void erase_cell(int x, int y);
// Paints the changed cells in order: each ball, or the background of each
// emptied cell.
void show_changes(const CellChanges& changes);
// Stores a ball (or 0) in the board and paints it.
void set_cell(int level, int x, int y);

void draw_separator();
// The count box of `level` when it has merges, and the score box.
void draw_panel_entry(int level);
// The same from the figures the rules recorded at one moment of a cascade.
void draw_panel(const rules::PanelFigures& figures);

// A new game's board, painted whole.
void reset_board();
// Rebuilds the images at the window's current size and repaints everything.
void redraw_board();

// The pair's entry and moves on the board, painted.
void spawn_pair();
void move_pair_left();
void move_pair_right();
void rotate_pair();
