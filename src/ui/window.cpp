#include "ui/window.h"

#include <algorithm>

#include "platform/kit.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "ui/draw.h"

namespace {

// The window's size (the stored one before it opens) and the room for it.
struct Sides {
    int w = 0, h = 0, room_w = 0, room_h = 0;
};

Sides sides() {
    Sides s;
    gfx_window_size(s.w, s.h);
    gfx_window_room(s.room_w, s.room_h);
    if (s.w <= 0) s.w = settings.width;
    if (s.h <= 0) s.h = settings.height;
    return s;
}

}  // namespace

int shown_window_width() {
    const Sides s = sides();
    return std::min(s.w, s.room_w);
}

int shown_window_height() {
    const Sides s = sides();
    return std::min(s.h, s.room_h);
}

// The window is resized where it stands, never hidden and shown again: under
// a window manager that would flash, lose the focus and stall each step.
void reopen_window() {
    gfx_open_window(settings.width, settings.height);
    set_title(ui_text.window_caption);
    set_font_size(settings.text_font_size);
}
