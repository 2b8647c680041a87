// The pass every screen loop is made of. A screen supplies its own rules (its
// caption, its frame, what a key and a mouse message do); the pass runs them
// in the one order all screens share.
#pragma once

#include <functional>
#include <string>

#include "ui/input.h"

struct ScreenPass {
    // Shown as the caption at the top of every pass (show_caption), so the
    // screen's caption is back after any screen it opened; none: left as it is.
    const std::string* caption = nullptr;
    // Everything the screen shows before it waits: the whole frame. None: the
    // screen draws only as it acts.
    std::function<void()> draw{};
    // The screen's key aliases, applied to a key before on_key sees it.
    KeyAliases key_aliases{};
    std::function<void(int key)> on_key{};
    std::function<void(const MouseMessage& mouse)> on_mouse{};
    // Runs after every frame the pass idles, for what changes with no input
    // to read (the name entry follows an input method's composition).
    std::function<void()> while_idle{};
    // The settings screens re-create the window as soon as an input has
    // changed its size, before the next frame is drawn.
    bool reopen_on_resize = false;
    // For a screen whose `draw` leaves parts of the window as they were (the
    // play screen draws only as it acts): repaints all of it, once lines told
    // to the player (ui/told_lines.h) no longer cover its foot.
    std::function<void()> repaint = {};
};

// One pass: caption, draw, the lines told to the player over it, wait_input
// (which draws the frame and the lines again where the window lost them),
// one input (a pending key is served before a pending mouse message; a key, a
// button or a wheel turn first dismisses the lines shown) recorded in
// last_key or last_mouse and handed to the screen, and the window re-created
// when that input changed its size.
void run_screen_pass(const ScreenPass& pass);

// Passes until `leaving` is set; it is tested before every pass.
void run_screen(const ScreenPass& pass, const bool& leaving);

// A pass's idle: until a key or mouse message is pending, frames at the frame
// rate with the fps figure kept fresh; `each_frame` (if any) runs after every
// idle frame, for what changes without an input. Where the window lost its
// picture (gfx_picture_lost), `draw_all` (if any) draws all of it again.
void wait_input(const std::function<void()>& each_frame = {}, const std::function<void()>& draw_all = {});
// A pass's read: a pending key, else the mouse message.
ScreenInput read_input();
