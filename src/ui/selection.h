// The selection rules every list screen shares: the menu, options and pause
// screens keep a selected row and a pointer row, both 1..count.
#pragma once

#include <string>

#include "platform/kit.h"

// One row of a list screen: its text, the point the text is centred on, and
// the box (window fractions, strict bounds as mouse_in) in which the pointer
// picks the row.
struct ListRow {
    const std::string* text;  // read when drawn, so a newly loaded language shows
    double x, y;
    double box_x1, box_y1, box_x2, box_y2;
};

// What an open list screen remembers; each screen adds what it needs more.
struct ListState {
    int selected = 1;
    int pointer = 1;       // the row whose box last held the pointer
    bool leaving = false;  // tested before every pass
};

// Up and Down move the selection (1..count) by one and stop at both ends; Tab
// moves it down and wraps from the last row to the first; other keys leave it.
void step_selection(int key, int& selected, int count);

// For a mouse message of any kind: the pointer row becomes the row whose
// box holds the pointer (the last such row; none: it stays), then the
// selection follows the pointer row, even when the pointer has since left
// every box. True when the selection moved (the screen plays its sound).
bool select_pointer_row(const MouseMessage& mouse, int& selected, int& pointer, const ListRow* rows,
                        int count);
