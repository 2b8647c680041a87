// The options screen: the six stored settings, changed by one step per input,
// clamped at once, and saved when the player leaves.
#include "settings/options_screen.h"

#include <string>

#include "audio/sound.h"
#include "records/ui_text.h"
#include "settings/clamps.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/screen_loop.h"
#include "ui/selection.h"

namespace {

constexpr int row_count = 6;

struct OptionRow {
    const std::string* label;
    double y;  // centre of the label and the value
    double band_top, band_bottom;
};

// Rows 1..6 at index 0..5; labels are read when drawn, so a new language shows.
const OptionRow option_rows[row_count] = {
    {&ui_text.label_merge_count, 0.35, 0.3, 0.4},
    {&ui_text.label_width, 0.45, 0.4, 0.5},
    {&ui_text.label_height, 0.55, 0.5, 0.6},
    {&ui_text.label_music, 0.65, 0.6, 0.7},
    {&ui_text.label_sound, 0.75, 0.7, 0.8},
    {&ui_text.label_speed, 0.85, 0.8, 0.9},
};

// What one open options screen remembers; rows are 1..6.
struct OptionsState {
    int selected = 1;
    int pointer = 1;
    bool leaving = false;
};

void draw_option_row(int row, int colour) {
    const OptionRow& r = option_rows[row - 1];
    draw_text(*r.label, 0.25, r.y, colour);
    draw_number(shown_setting(row), 0.75, r.y, colour);
}

void draw_options(const OptionsState& screen) {
    draw_background(option_image);
    set_font_size(settings.title_font_size);
    draw_text(ui_text.menu_option, 0.5, 0.15, settings.title_color);
    set_font_size(settings.text_font_size);
    for (int row = 1; row <= row_count; ++row) draw_option_row(row, settings.item_color);
    draw_option_row(screen.selected, settings.selected_color);
}

void handle_options_key(OptionsState& screen) {
    if (last_key == key_left) adjust_setting(screen.selected, -1);
    if (last_key == key_right) adjust_setting(screen.selected, +1);
    clamp_settings();
    step_selection(screen.selected, row_count);
    // Space, Backspace and Enter all end up as Escape: every one of them leaves.
    if (last_key == key_space) last_key = key_enter;
    if (last_key == key_backspace) last_key = key_escape;
    if (last_key == key_enter) last_key = key_escape;
    if (last_key == key_escape) screen.leaving = true;

    if (last_key == key_left || last_key == key_right) {
        play_sound("sound\\levelup.mp3", "");
    } else if (last_key == key_up || last_key == key_down || last_key == key_tab) {
        play_sound("sound\\down.mp3", "");
    } else if (last_key == key_escape) {
        play_sound("sound\\create.mp3", "");
    }
}

void handle_options_mouse(OptionsState& screen) {
    for (int row = 1; row <= row_count; ++row) {
        const OptionRow& r = option_rows[row - 1];
        if (mouse_in(0.0, r.band_top, 1.0, r.band_bottom)) screen.pointer = row;
    }
    // Every message, movement included, brings the selection back to the
    // pointer row, even when the pointer has since left all bands.
    if (screen.pointer != screen.selected) {
        screen.selected = screen.pointer;
        play_sound("sound\\down.mp3", "");
    }
    if (last_mouse.kind == mouse_wheel) {
        // Turning the wheel towards the player (negative) raises the value.
        if (last_mouse.wheel < 0) adjust_setting(screen.selected, +1);
        if (last_mouse.wheel > 0) adjust_setting(screen.selected, -1);
        clamp_settings();
    } else if (last_mouse.kind == mouse_press) {
        if (mouse_in(0.0, 0.3, 1.0, 0.9)) {
            if (last_mouse.buttons & button_left) adjust_setting(screen.selected, +1);
            if (last_mouse.buttons & button_right) adjust_setting(screen.selected, -1);
            clamp_settings();
        } else {
            screen.leaving = true;
            play_sound("sound\\create.mp3", "");
        }
    }
}

}  // namespace

void options_screen() {
    OptionsState screen;
    // A new size takes effect before the next frame is drawn.
    run_screen({.caption = &ui_text.option_caption,
                .draw = [&screen] { draw_options(screen); },
                .on_key = [&screen] { handle_options_key(screen); },
                .on_mouse = [&screen] { handle_options_mouse(screen); },
                .reopen_on_resize = true},
               screen.leaving);
    save_settings();
    load_images();
}

void adjust_setting(int row, int direction) {
    if (direction != -1 && direction != 1) return;
    switch (row) {
        case 1: settings.merge_count += direction; break;
        case 2: settings.width += 50 * direction; break;
        case 3: settings.height += 50 * direction; break;
        // Adding the double 0.1 keeps the sums inexact, as the display shows.
        case 4: settings.music_volume += direction * 0.1; break;
        case 5: settings.sound_volume += direction * 0.1; break;
        case 6: settings.speed += direction; break;
        default: break;
    }
}

int shown_setting(int row) {
    switch (row) {
        case 1: return settings.merge_count;
        case 2: return settings.width;
        case 3: return settings.height;
        case 4: return static_cast<int>(settings.music_volume * 10);
        case 5: return static_cast<int>(settings.sound_volume * 10);
        case 6: return settings.speed;
        default: return 0;
    }
}
