// The pause screen: resume or abandon the game, and change the five live
// settings (not merge_count, so a running game keeps its rule).
#include "settings/pause_screen.h"

#include <string>

#include "audio/sound.h"
#include "records/ui_text.h"
#include "settings/clamps.h"
#include "settings/options_screen.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/screen_loop.h"
#include "ui/selection.h"

namespace {

constexpr int row_count = 7;
constexpr int return_menu_row = 2;
// Drawing, the wheel and adjust_live_setting test against this row, so rows without a value must
// stay above it.
constexpr int first_value_row = 3;

// Neighbouring bands share an edge and mouse_in is strict, so a pointer exactly on an edge is in
// no band and keeps its previous row.
struct PauseRow {
    const std::string* text;
    double text_x;
    double y;  // centre of the text and the value
    double band_top, band_bottom;
};

// Rows 1..7 at index 0..6; rows 1 and 2 are actions without a value.
const PauseRow pause_rows[row_count] = {
    {&ui_text.pause_resume, 0.5, 0.3, 0.25, 0.35},
    {&ui_text.pause_return_menu, 0.5, 0.4, 0.35, 0.45},
    {&ui_text.label_width, 0.25, 0.5, 0.45, 0.55},
    {&ui_text.label_height, 0.25, 0.6, 0.55, 0.65},
    {&ui_text.label_music, 0.25, 0.7, 0.65, 0.75},
    {&ui_text.label_sound, 0.25, 0.8, 0.75, 0.85},
    {&ui_text.label_speed, 0.25, 0.9, 0.85, 0.95},
};

// What one open pause screen remembers; rows are 1..7.
struct PauseState {
    int selected = 1;
    // The last row whose band held the mouse; it outlives the pointer leaving the bands, and keys
    // do not move it.
    int pointer = 1;
    bool leaving = false;
    bool return_to_menu = false;
};

// The live rows 3..7 are the options screen's rows 2..6.
int options_row(int pause_row) { return pause_row - 1; }

void draw_pause_row(int row, int colour) {
    const PauseRow& r = pause_rows[row - 1];
    draw_text(*r.text, r.text_x, r.y, colour);
    if (row >= first_value_row) draw_number(shown_setting(options_row(row)), 0.75, r.y, colour);
}

void draw_pause(const PauseState& screen) {
    draw_background(option_image);
    set_font_size(settings.title_font_size);
    draw_text(ui_text.pause_title, 0.5, 0.15, settings.title_color);
    set_font_size(settings.text_font_size);
    for (int row = 1; row <= row_count; ++row) draw_pause_row(row, settings.item_color);
    // Drawn a second time at the same place, so this must follow the loop for the selected colour
    // to end up on top.
    draw_pause_row(screen.selected, settings.selected_color);
}

void handle_pause_key(PauseState& screen) {
    // On rows 1 and 2 this changes nothing, because adjust_live_setting turns them away.
    if (last_key == key_left) adjust_live_setting(screen.selected, -1);
    if (last_key == key_right) adjust_live_setting(screen.selected, +1);
    clamp_live_settings();  // its level-up effect sounds before the key's own
    step_selection(screen.selected, row_count);
    // Rewriting the key before the tests below lets Space act as Enter and Backspace as Escape.
    // Enter stays distinct from Escape here, since it alone can choose row 2.
    if (last_key == key_space) last_key = key_enter;
    if (last_key == key_backspace) last_key = key_escape;
    if (last_key == key_escape) screen.leaving = true;

    if (last_key == key_left || last_key == key_right) {
        play_sound("sound\\levelup.mp3", "");
    } else if (last_key == key_up || last_key == key_down || last_key == key_tab) {
        play_sound("sound\\down.mp3", "");
    } else if (last_key == key_escape) {
        play_sound("sound\\create.mp3", "");
    } else if (last_key == key_enter) {
        // Enter leaves from every row; only "Return menu" abandons the game.
        play_sound("sound\\create.mp3", "");
        screen.leaving = true;
        if (screen.selected == return_menu_row) screen.return_to_menu = true;
    }
}

void handle_pause_mouse(PauseState& screen) {
    for (int row = 1; row <= row_count; ++row) {
        const PauseRow& r = pause_rows[row - 1];
        if (mouse_in(0.0, r.band_top, 1.0, r.band_bottom)) screen.pointer = row;
    }
    // The mouse overrides the keys: with the pointer last in row 3 and the keys moved on to row 5,
    // the next mouse message selects row 3 again.
    if (screen.pointer != screen.selected) {
        screen.selected = screen.pointer;
        play_sound("sound\\down.mp3", "");
    }
    if (last_mouse.kind == mouse_wheel) {
        if (screen.selected >= first_value_row) {
            if (last_mouse.wheel < 0) adjust_live_setting(screen.selected, +1);
            if (last_mouse.wheel > 0) adjust_live_setting(screen.selected, -1);
            clamp_live_settings();
        }
    } else if (last_mouse.kind == mouse_press) {
        // The last band ends at 0.95, so a press below it steps the row still selected; if that is
        // row 1 or 2, nothing changes.
        if (mouse_in(0.0, 0.45, 1.0, 1.0)) {  // the value area
            if (last_mouse.buttons & button_left) adjust_live_setting(screen.selected, +1);
            if (last_mouse.buttons & button_right) adjust_live_setting(screen.selected, -1);
            clamp_live_settings();
        } else {
            screen.leaving = true;
            play_sound("sound\\create.mp3", "");
            // A press above the value area leaves whichever button it was, but abandoning the game
            // takes the left one: a right press on row 2 resumes.
            if (screen.selected == return_menu_row && (last_mouse.buttons & button_left)) {
                screen.return_to_menu = true;
            }
        }
    }
}

}  // namespace

// Returns true when the game is to be abandoned and false when it resumes.
bool pause_screen() {
    PauseState screen;
    play_sound("sound\\clear.mp3", "");
    run_screen({.caption = &ui_text.pause_caption,
                .draw = [&screen] { draw_pause(screen); },
                .on_key = [&screen] { handle_pause_key(screen); },
                .on_mouse = [&screen] { handle_pause_mouse(screen); },
                .reopen_on_resize = true},
               screen.leaving);
    // Both ways out save, since the changes were made directly in settings while the screen was
    // open.
    save_settings();
    return screen.return_to_menu;
}

void adjust_live_setting(int row, int direction) {
    // Without the lower bound, row 2 would map to options row 1 and change merge_count in a
    // running game. Row 3 maps to options row 2, so one step moves the width by 50.
    if (row < first_value_row || row > row_count) return;
    adjust_setting(options_row(row), direction);
}
