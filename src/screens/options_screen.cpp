// The options screen: the six stored settings, changed by one step per input,
// clamped at once, and saved when the player leaves.
#include "screens/options_screen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "audio/sound.h"
#include "records/ui_text.h"
#include "screens/clamps.h"
#include "screens/settings_list.h"
#include "settings/settings.h"
#include "settings/truncate_to_int.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/input.h"
#include "ui/saves.h"
#include "ui/screen_loop.h"
#include "ui/selection.h"
#include "ui/window.h"

namespace {

constexpr int row_count = 6;
constexpr ValueSteps option_steps{adjust_setting, clamp_settings};

// Rows 1..6 at index 0..5: the label, its value at x 0.75 on the same line, and
// a band across the whole width for the pointer. Alike in shape to the pause
// screen's table on purpose: the same kind of rows, this screen's own layout.
const ListRow option_rows[row_count] = {
    {&ui_text.label_merge_count, 0.25, 0.35, 0.0, 0.3, 1.0, 0.4},
    {&ui_text.label_width, 0.25, 0.45, 0.0, 0.4, 1.0, 0.5},
    {&ui_text.label_height, 0.25, 0.55, 0.0, 0.5, 1.0, 0.6},
    {&ui_text.label_music, 0.25, 0.65, 0.0, 0.6, 1.0, 0.7},
    {&ui_text.label_sound, 0.25, 0.75, 0.0, 0.7, 1.0, 0.8},
    {&ui_text.label_speed, 0.25, 0.85, 0.0, 0.8, 1.0, 0.9},
};

// What one open options screen remembers; rows are 1..6.
using OptionsState = ListState;

void draw_option_row(int row, int colour) {
    const ListRow& r = option_rows[row - 1];
    draw_text(*r.text, r.x, r.y, colour);
    draw_number(shown_setting(row), 0.75, r.y, colour);
}

void draw_options(const OptionsState& screen) {
    draw_settings_frame(ui_text.menu_option, row_count, screen.selected, draw_option_row);
}

// Space, Backspace and Enter all leave, as Escape does.
constexpr KeyAlias options_aliases[] = {{key_space, key_escape}, {key_backspace, key_escape},
                                        {key_enter, key_escape}};

void handle_options_key(OptionsState& screen, int key) {
    step_by_key(option_steps, screen.selected, key);
    step_selection(key, screen.selected, row_count);
    if (key == key_escape) screen.leaving = true;
    play_key_effect(key);
}

// Every row has a value; a press in the rows' area steps it. Every message,
// movement included, brings the selection back to the pointer row, even when
// the pointer has since left all bands.
constexpr ListUnderMouse option_list{option_rows, row_count, 1, 0.0, 0.3, 1.0, 0.9};

}  // namespace

void options_screen() {
    OptionsState screen;
    // A new size takes effect before the next frame is drawn. The pause screen
    // runs its own rules through the same call.
    run_screen({.caption = &ui_text.option_caption,
                .draw = [&screen] { draw_options(screen); },
                .key_aliases = options_aliases,
                .on_key = [&screen](int key) { handle_options_key(screen, key); },
                .on_mouse = [&screen](const MouseMessage& mouse) {
                    handle_list_mouse(option_list, option_steps, screen, mouse);
                },
                .reopen_on_resize = true},
               screen.leaving);
    save_settings_and_waiting_games();
    load_images();
}

namespace {

// Steps a stored whole number. A value read from the file may lie anywhere
// until the clamp that follows every step, so the sum is taken wide and kept
// within int: a step from the int's own end then clamps to the bound.
void step(int& field, int amount) {
    const long long sum = static_cast<long long>(field) + amount;
    field = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Steps the window's width or height from the size the window has, never past
// the room the screen has for it (room). A step that cannot change that size
// leaves the stored value alone, so a stored size larger than the screen is
// kept until the player changes it.
void step_window_side(int& stored, int shown, int room, int amount) {
    const long long next = std::min(static_cast<long long>(shown) + amount, static_cast<long long>(room));
    if (next == shown) return;
    stored = static_cast<int>(std::max<long long>(next, INT_MIN));
}

// A volume as the nearest tenth: steps of 0.1 add up to a hair under or over
// each tenth, and every step must move the figure by one. (Ties go up.)
int volume_figure(double volume) { return truncate_to_int(std::floor(volume * 10 + 0.5)); }

}  // namespace

void adjust_setting(int row, int direction) {
    if (direction != -1 && direction != 1) return;
    int room_w = 0, room_h = 0;
    gfx_window_room(room_w, room_h);
    switch (row) {
        case 1: step(settings.merge_count, direction); break;
        case 2: step_window_side(settings.width, shown_window_width(), room_w, 50 * direction); break;
        case 3: step_window_side(settings.height, shown_window_height(), room_h, 50 * direction); break;
        // Adding the double 0.1 keeps the sums inexact, as the display shows.
        case 4: settings.music_volume += direction * 0.1; break;
        case 5: settings.sound_volume += direction * 0.1; break;
        case 6: step(settings.speed, direction); break;
        default: break;
    }
}

int shown_setting(int row) {
    switch (row) {
        case 1: return settings.merge_count;
        case 2: return shown_window_width();
        case 3: return shown_window_height();
        case 4: return volume_figure(settings.music_volume);
        case 5: return volume_figure(settings.sound_volume);
        case 6: return settings.speed;
        default: return 0;
    }
}
