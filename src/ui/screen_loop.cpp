#include "ui/screen_loop.h"

#include "ui/draw.h"
#include "settings/settings.h"
#include "ui/notice.h"

void run_screen_pass(const ScreenPass& pass) {
    if (pass.caption) show_caption(*pass.caption);
    const int old_width = settings.width;
    const int old_height = settings.height;
    if (pass.draw) pass.draw();
    const bool telling = draw_told_lines();
    wait_input(pass.while_idle);
    const bool key = read_input();
    // A pointer moving over the window says nothing: only a key, a button or
    // the wheel shows the player has seen the lines. They go before the input
    // is acted on, so a screen it opens starts without them.
    if (telling && (key || last_mouse.kind == mouse_press || last_mouse.kind == mouse_wheel)) {
        dismiss_told_lines();
        if (pass.repaint) pass.repaint();
    }
    if (key) {
        pass.on_key();
    } else {
        pass.on_mouse();
    }
    if (pass.reopen_on_resize && (settings.width != old_width || settings.height != old_height)) {
        reopen_window();
    }
}

void run_screen(const ScreenPass& pass, const bool& leaving) {
    while (!leaving) run_screen_pass(pass);
}
