#include "ui/screen_loop.h"

#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/told_lines.h"
#include "ui/window.h"

namespace {

// The key as the screen's table has it act; a key the table lacks as it is.
int alias_key(KeyAliases aliases, int key) {
    for (const KeyAlias& alias : aliases) {
        if (alias.key == key) return alias.acts_as;
    }
    return key;
}

// The whole frame of the pass drawn again, with the lines told over it.
void draw_again(const ScreenPass& pass) {
    if (pass.draw) {
        pass.draw();
    } else if (pass.repaint) {
        pass.repaint();
    }
    draw_told_lines();
}

}  // namespace

void wait_input(const std::function<void()>& each_frame, const std::function<void()>& draw_all) {
    while (!gfx_key_pending() && !gfx_mouse_pending()) {
        gfx_pace_frame(settings.frame_rate);
        if (draw_all && gfx_picture_lost()) draw_all();
        draw_frame_rate();
        if (each_frame) each_frame();
    }
}

ScreenInput read_input() {
    if (gfx_key_pending()) return {.is_key = true, .key = gfx_read_key()};
    return {.mouse = gfx_read_mouse()};
}

void run_screen_pass(const ScreenPass& pass) {
    if (pass.caption) show_caption(*pass.caption);
    const int old_width = settings.width;
    const int old_height = settings.height;
    if (pass.draw) pass.draw();
    const bool telling = draw_told_lines();
    wait_input(pass.while_idle, [&pass] { draw_again(pass); });
    const ScreenInput input = read_input();
    // A pointer moving over the window says nothing: only a key, a button or
    // the wheel shows the player has seen the lines. They go before the input
    // is acted on, so a screen it opens starts without them.
    if (telling && (input.is_key || input.mouse.kind == mouse_press || input.mouse.kind == mouse_wheel)) {
        dismiss_told_lines();
        if (pass.repaint) pass.repaint();
    }
    if (input.is_key) {
        const int key = alias_key(pass.key_aliases, input.key);
        last_key = key;
        pass.on_key(key);
    } else {
        last_mouse = input.mouse;
        pass.on_mouse(input.mouse);
    }
    if (pass.reopen_on_resize && (settings.width != old_width || settings.height != old_height)) {
        reopen_window();
    }
}

void run_screen(const ScreenPass& pass, const bool& leaving) {
    while (!leaving) run_screen_pass(pass);
}
