// Placeholder so the program links until this module lands; replaced by its owner.
#include "game/board.h"

Board board;
const std::array<int, 12> level_colors = {0x000000, 0xFCFCFC, 0x54FC54, 0xFCFC54, 0xA8A800, 0xFC5454, 0xFC54FC, 0xA800A8, 0x5454FC, 0x00A8A8, 0xA8A8A8, 0xFCFCFC};
void draw_cell(int, int, int) {}
void erase_cell(int, int) {}
void set_cell(int, int, int) {}
void clear_cell(int, int) {}
void move_ball(int, int, int, int) {}
bool entry_occupied() { return false; }
void draw_separator() {}
void draw_panel_entry(int) {}
void reset_board() {}
void redraw_board() {}
