#include "screens/high_score_screen.h"

#include <algorithm>

#include "audio/sound.h"
#include "records/high_scores.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/input.h"
#include "ui/level_colors.h"
#include "ui/screen_loop.h"

namespace {

constexpr int visible_rows = 9;

// The name's column, centred like the name on 0.5: clear of a two-digit merge
// count on its left and of a score of up to seven digits on its right.
constexpr double name_column_left = 0.28;
constexpr double name_column_right = 0.72;

// One call's state: table positions of the top and bottom visible rows. Every
// move shifts both, so the number of rows shown never changes within a call.
struct HighScoreView {
    int first_shown = 1;
    int last_shown = 0;
    int count = 0;
    bool leaving = false;
};

void shift_up(HighScoreView& view) {
    view.first_shown -= 1;
    view.last_shown -= 1;
}

void shift_down(HighScoreView& view) {
    view.first_shown += 1;
    view.last_shown += 1;
}

void stop_at_top(HighScoreView& view) {
    if (view.first_shown < 1) shift_down(view);
}

void stop_at_bottom(HighScoreView& view) {
    if (view.last_shown > view.count) shift_up(view);
}

void draw_row(int position, int row) {
    const HighScoreEntry& entry = high_scores.entries[position];
    const double y = (row + 4) / 13.0;
    const int colour = high_score_row_color(entry.stage);
    draw_number(position, 0.05, y, colour);
    draw_number(entry.merge_count, 0.15, y, colour);
    // A long name is shown cut to its column; the table keeps it whole.
    draw_text(text_cut_to_width(entry.name, px(name_column_right) - px(name_column_left)), 0.5, y, colour);
    draw_number(entry.score, 0.85, y, colour);
}

void draw_high_score_frame(const HighScoreView& view) {
    draw_background(option_image);
    set_font_size(settings.title_font_size);
    draw_text(ui_text.menu_high_score, 0.5, 0.15, settings.title_color);
    set_font_size(settings.small_font_size);
    for (int p = view.first_shown; p <= view.last_shown; ++p) draw_row(p, p - view.first_shown);
    // The normal font is in force while waiting and after the screen ends.
    set_font_size(settings.text_font_size);
}

// Left and Right scroll as Up and Down; Space, Backspace and Enter leave as
// Escape does.
constexpr KeyAlias high_score_aliases[] = {{key_left, key_up}, {key_right, key_down}, {key_space, key_escape},
                                           {key_backspace, key_escape}, {key_enter, key_escape}};

void handle_high_score_key(HighScoreView& view, int key) {
    if (key == key_up) shift_up(view);
    if (key == key_down) shift_down(view);
    stop_at_top(view);
    stop_at_bottom(view);
    if (key == key_tab) {
        // One row down; past the end, back to the top.
        shift_down(view);
        if (view.last_shown > view.count) {
            while (view.first_shown > 1) shift_up(view);
        }
    }
    if (key == key_escape) view.leaving = true;
    if (key == key_up || key == key_down || key == key_tab) {
        play_sound(Effect::selection_moved);
    } else if (key == key_escape) {
        play_sound(Effect::screen_left);
    }
}

void handle_high_score_mouse(HighScoreView& view, const MouseMessage& mouse) {
    if (mouse.kind == mouse_press) {
        view.leaving = true;
        play_sound(Effect::screen_left);
    } else if (mouse.kind == mouse_wheel && mouse.wheel < 0) {
        shift_down(view);
        stop_at_bottom(view);
        play_sound(Effect::selection_moved);
    } else if (mouse.kind == mouse_wheel && mouse.wheel > 0) {
        shift_up(view);
        stop_at_top(view);
        play_sound(Effect::selection_moved);
    }
}

}  // namespace

int high_score_row_color(int stage) {
    const int last = static_cast<int>(level_colors.size()) - 1;
    return level_colors[static_cast<std::size_t>(std::clamp(stage, 0, last))];
}

void high_score_screen() {
    sort_high_scores();
    HighScoreView view;
    view.count = std::clamp(high_scores.count, 0, high_score_capacity);
    view.last_shown = std::min(view.count, visible_rows);
    run_screen({.caption = &ui_text.high_score_caption,
                .draw = [&view] { draw_high_score_frame(view); },
                .key_aliases = high_score_aliases,
                .on_key = [&view](int key) { handle_high_score_key(view, key); },
                .on_mouse = [&view](const MouseMessage& mouse) { handle_high_score_mouse(view, mouse); }},
               view.leaving);
}
