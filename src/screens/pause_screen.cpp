// The pause screen: resume or abandon the game, and change the five live
// settings (not merge_count, so a running game keeps its rule).
#include "screens/pause_screen.h"

#include <string>

#include "audio/sound.h"
#include "records/ui_text.h"
#include "screens/clamps.h"
#include "screens/options_screen.h"
#include "settings/settings.h"
#include "screens/settings_list.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/saves.h"
#include "ui/screen_loop.h"
#include "ui/selection.h"

namespace {

constexpr int row_count = 7;
constexpr int return_menu_row = 2;
constexpr int first_value_row = 3;
constexpr ValueSteps live_steps{adjust_live_setting, clamp_live_settings};

// Rows 1..7 at index 0..6, each with a band across the whole width for the
// pointer; rows 1 and 2 are actions without a value, the others show theirs
// at x 0.75 on the same line. Alike in shape to the options screen's table on
// purpose: the same kind of rows, this screen's own layout.
const ListRow pause_rows[row_count] = {
    {&ui_text.pause_resume, 0.5, 0.3, 0.0, 0.25, 1.0, 0.35},
    {&ui_text.pause_return_menu, 0.5, 0.4, 0.0, 0.35, 1.0, 0.45},
    {&ui_text.label_width, 0.25, 0.5, 0.0, 0.45, 1.0, 0.55},
    {&ui_text.label_height, 0.25, 0.6, 0.0, 0.55, 1.0, 0.65},
    {&ui_text.label_music, 0.25, 0.7, 0.0, 0.65, 1.0, 0.75},
    {&ui_text.label_sound, 0.25, 0.8, 0.0, 0.75, 1.0, 0.85},
    {&ui_text.label_speed, 0.25, 0.9, 0.0, 0.85, 1.0, 0.95},
};

// What one open pause screen remembers; rows are 1..7.
struct PauseState : ListState {
    bool return_to_menu = false;
};

// The live rows 3..7 are the options screen's rows 2..6.
int options_row(int pause_row) { return pause_row - 1; }

void draw_pause_row(int row, int colour) {
    const ListRow& r = pause_rows[row - 1];
    draw_text(*r.text, r.x, r.y, colour);
    if (row >= first_value_row) draw_number(shown_setting(options_row(row)), 0.75, r.y, colour);
}

void draw_pause(const PauseState& screen) {
    draw_settings_frame(ui_text.pause_title, row_count, screen.selected, draw_pause_row);
}

// Space acts as Enter, Backspace as Escape.
constexpr KeyAlias pause_aliases[] = {{key_space, key_enter}, {key_backspace, key_escape}};

void handle_pause_key(PauseState& screen, int key) {
    step_by_key(live_steps, screen.selected, key);  // the clamp's level-up effect sounds first
    step_selection(key, screen.selected, row_count);
    if (key == key_escape) screen.leaving = true;

    if (play_key_effect(key)) return;
    if (key == key_enter) {
        // Enter leaves from every row; only "Return menu" abandons the game.
        play_sound(Effect::screen_left);
        screen.leaving = true;
        if (screen.selected == return_menu_row) screen.return_to_menu = true;
    }
}

// The action rows have no value: there the wheel does nothing at all. A press
// in the value area steps the selected value.
constexpr ListUnderMouse pause_list{pause_rows, row_count, first_value_row, 0.0, 0.45, 1.0, 1.0};

void handle_pause_mouse(PauseState& screen, const MouseMessage& mouse) {
    // A left press outside the values on "Return menu" abandons the game.
    if (handle_list_mouse(pause_list, live_steps, screen, mouse) && screen.selected == return_menu_row &&
        (mouse.buttons & button_left)) {
        screen.return_to_menu = true;
    }
}

}  // namespace

bool pause_screen() {
    PauseState screen;
    play_sound(Effect::screen_opened);
    // Alike in shape to the options screen's call: the same pass, this
    // screen's own rules.
    run_screen({.caption = &ui_text.pause_caption,
                .draw = [&screen] { draw_pause(screen); },
                .key_aliases = pause_aliases,
                .on_key = [&screen](int key) { handle_pause_key(screen, key); },
                .on_mouse = [&screen](const MouseMessage& mouse) { handle_pause_mouse(screen, mouse); },
                .reopen_on_resize = true},
               screen.leaving);
    save_settings_and_waiting_games();
    return screen.return_to_menu;
}

void adjust_live_setting(int row, int direction) {
    if (row < first_value_row || row > row_count) return;
    adjust_setting(options_row(row), direction);
}
