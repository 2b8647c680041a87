#include "ui/screen_loop.h"

#include "ui/draw.h"

void run_screen_pass(const ScreenPass& pass) {
    if (pass.caption) show_caption(*pass.caption);
    const int old_width = window_width();
    const int old_height = window_height();
    if (pass.draw) pass.draw();
    wait_input(pass.while_idle);
    if (read_input()) {
        pass.on_key();
    } else {
        pass.on_mouse();
    }
    if (pass.reopen_on_resize &&
        (window_width() != old_width || window_height() != old_height)) {
        reopen_window();
    }
}

void run_screen(const ScreenPass& pass, const bool& leaving) {
    while (!leaving) run_screen_pass(pass);
}
