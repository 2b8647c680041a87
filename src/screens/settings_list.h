// What the options and pause screens share: both list settings over the
// options picture and step the selected row's value by keys, the wheel and the
// mouse buttons. Each screen keeps its own rows, its own step and clamp (the
// pause screen leaves merge_count alone) and its own ways of leaving.
#pragma once

#include <string>

#include "platform/kit.h"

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

// The effect of a key as the screen's aliases left it: the level-up effect
// for Left and Right, the moving one for Up, Down and Tab, the leaving one for
// Escape. False, and nothing played, for any other key.
bool play_key_effect(int key);
