/*
 * Moves a list's selected row by key, or makes it follow the pointer's row.
 */
#include "ui/selection.h"

#include "ui/input.h"

void step_selection(int key, int& selected, int count) {
    if (key == key_up) selected -= 1;
    if (key == key_down) selected += 1;
    if (selected < 1) selected = 1;
    if (selected > count) selected = count;
    // Tab comes after the clamp, so its step past the end wraps: of 5 rows, 5 becomes 6, then 1.
    if (key == key_tab) {
        selected += 1;
        if (selected > count) selected = 1;
    }
}

bool select_pointer_row(const MouseMessage& mouse, int& selected, int& pointer, const ListRow* rows,
                        int count) {
    for (int row = 1; row <= count; ++row) {
        const ListRow& r = rows[row - 1];
        if (mouse_in(mouse, r.box_x1, r.box_y1, r.box_x2, r.box_y2)) pointer = row;
    }
    if (pointer == selected) return false;
    selected = pointer;
    return true;
}
