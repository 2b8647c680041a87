#include "ui/selection.h"

#include "ui/draw.h"

void step_selection(int& selected, int count) {
    if (last_key == key_up) selected -= 1;
    if (last_key == key_down) selected += 1;
    if (selected < 1) selected = 1;
    if (selected > count) selected = count;
    if (last_key == key_tab) {
        selected += 1;
        if (selected > count) selected = 1;
    }
}
