#include "ui/input.h"

#include "settings/settings.h"
#include "ui/draw.h"

int last_key = 0;
MouseMessage last_mouse;

int alias_key(KeyAliases aliases, int key) {
    for (const KeyAlias& alias : aliases) {
        if (alias.key == key) return alias.acts_as;
    }
    return key;
}

void wait_input(const std::function<void()>& each_frame) {
    while (!gfx_key_pending() && !gfx_mouse_pending()) {
        gfx_pace_frame(settings.frame_rate);
        draw_frame_rate();
        if (each_frame) each_frame();
    }
}

ScreenInput read_input() {
    if (gfx_key_pending()) return {.is_key = true, .key = gfx_read_key()};
    return {.mouse = gfx_read_mouse()};
}

bool mouse_in(const MouseMessage& mouse, double x1, double y1, double x2, double y2) {
    const double x = static_cast<double>(mouse.x) / window_width();
    const double y = static_cast<double>(mouse.y) / window_height();
    return x1 < x && x < x2 && y1 < y && y < y2;
}

bool pressed(const MouseMessage& mouse, int button) {
    return mouse.kind == mouse_press && (mouse.buttons & button) != 0;
}
