// What the options and pause screens share: both list settings over the
// options picture and step the selected row's value by keys, the wheel and the
// mouse buttons. Each screen keeps its own rows, its own step and clamp (the
// pause screen leaves merge_count alone) and its own ways of leaving.
#pragma once

#include <string>

#include "platform/kit.h"
#include "ui/selection.h"

// A screen's value rule: one step of a row's value (direction -1 or +1), and
// the clamp that runs after every change.
struct ValueSteps {
    void (*adjust)(int row, int direction);
    void (*clamp)();
};

// The options picture over the window, the title centred at the top in the
// title font and colour; then, in the text font, every row in the item colour
// and the selected row once more in the selected colour. draw_row draws one
// row's text and value.
void draw_settings_frame(const std::string& title, int row_count, int selected,
                         void (*draw_row)(int row, int colour));

// Left lowers the row's value by a step, Right raises it; then the clamp,
// whatever the key was.
void step_by_key(const ValueSteps& steps, int row, int key);
// A wheel message: turned towards the player (negative) the value rises, away
// it falls; then the clamp, also for a zero turn.
void step_by_wheel(const ValueSteps& steps, int row, const MouseMessage& wheel);
// A press: the left button raises the value, the right one lowers it (both,
// when both are in the message); then the clamp.
void step_by_buttons(const ValueSteps& steps, int row, const MouseMessage& press);

// A screen's list of settings as the mouse meets it: its rows, the first row
// that has a value (rows before it are actions), and the box (window
// fractions, strict bounds as mouse_in) in which a press steps the value.
struct ListUnderMouse {
    const ListRow* rows;
    int row_count;
    int first_value_row;
    double values_x1, values_y1, values_x2, values_y2;
};

// A mouse message of any kind brings the selection to the pointer row (see
// select_pointer_row), with the moving effect when it moved. A wheel turn
// steps the selected row's value where it has one (a zero turn clamps); a
// press inside the values' box steps it by its buttons; a press outside leaves
// the screen with the leaving effect. True for that leaving press: the screen
// adds what leaving from the selected row means.
bool handle_list_mouse(const ListUnderMouse& list, const ValueSteps& steps, ListState& screen,
                       const MouseMessage& mouse);

// The effect of a key as the screen's aliases left it: the level-up effect
// for Left and Right, the moving one for Up, Down and Tab, the leaving one for
// Escape. False, and nothing played, for any other key.
bool play_key_effect(int key);
