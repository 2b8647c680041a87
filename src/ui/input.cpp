/*
 * Tests mouse messages against boxes given as window fractions: in a window 400 wide, x 40 becomes
 * 0.1, outside a box starting there.
 */
#include "ui/input.h"

#include "ui/draw.h"

int last_key = 0;
MouseMessage last_mouse;

bool mouse_in(const MouseMessage& mouse, double x1, double y1, double x2, double y2) {
    const double x = static_cast<double>(mouse.x) / window_width();
    const double y = static_cast<double>(mouse.y) / window_height();
    return x1 < x && x < x2 && y1 < y && y < y2;
}

bool pressed(const MouseMessage& mouse, int button) {
    return mouse.kind == mouse_press && (mouse.buttons & button) != 0;
}
