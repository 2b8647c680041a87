// What a screen reads: one key or one mouse message a pass, handed to the
// screen's handler as a value. Each screen's key aliases are a small table
// applied before it acts.
#pragma once

#include <functional>
#include <span>

#include "platform/kit.h"

// One input a screen pass read: a key, or else a mouse message.
struct ScreenInput {
    bool is_key = false;
    int key = 0;
    MouseMessage mouse{};
};

// The record of the last key and mouse message a screen acted on (a key after
// that screen's aliases). The screen pass writes it; handlers get their input
// as an argument and never read it.
extern int last_key;
extern MouseMessage last_mouse;

// A key that acts as another on one screen (Space as Enter, Backspace as
// Escape, ...).
struct KeyAlias {
    int key;
    int acts_as;
};
using KeyAliases = std::span<const KeyAlias>;

// The key as the screen's table has it act; a key the table lacks as it is.
int alias_key(KeyAliases aliases, int key);

// Idles until a key or mouse message is pending, keeping the fps figure fresh;
// `each_frame` (if any) runs after every idle frame, for what changes without
// an input.
void wait_input(const std::function<void()>& each_frame = {});

// Reads one input: a pending key, else the mouse message.
ScreenInput read_input();

// Whether the message's pointer lies strictly inside the box (window fractions).
bool mouse_in(const MouseMessage& mouse, double x1, double y1, double x2, double y2);

// Whether the message is a press that holds the button.
bool pressed(const MouseMessage& mouse, int button);
