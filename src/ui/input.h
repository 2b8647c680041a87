// What a screen acts on: one key or one mouse message a pass, handed to the
// screen's handler as a value (ui/screen_loop.h reads it). Each screen's key
// aliases are a small table applied before it acts.
#pragma once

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

// Whether the message's pointer lies strictly inside the box (window fractions).
bool mouse_in(const MouseMessage& mouse, double x1, double y1, double x2, double y2);

// Whether the message is a press that holds the button.
bool pressed(const MouseMessage& mouse, int button);
