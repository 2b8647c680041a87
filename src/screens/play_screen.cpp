#include "screens/play_screen.h"

#include <algorithm>
#include <optional>

#include "audio/sound.h"
#include "game/board.h"
#include "game/falling_pair.h"
#include "game/name_code.h"
#include "screens/board_view.h"
#include "screens/high_score_screen.h"
#include "records/high_scores.h"
#include "records/ui_text.h"
#include "screens/pause_screen.h"
#include "screens/settle_and_merge.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "settings/gbk_text.h"
#include "ui/saves.h"
#include "ui/screen_loop.h"
#include "ui/level_colors.h"

std::string entered_name;

namespace {

// State of one game. mouse_target stays empty until the pointer has lain over a
// column strip in this game; until then the pair does not chase the pointer.
struct PlayState {
    bool game_over = false;
    bool dropped = false;
    std::optional<int> mouse_target;
};

bool pressed(int button) {
    return last_mouse.kind == mouse_press && (last_mouse.buttons & button) != 0;
}

// The play loop's aliases, applied to a key before it acts: Backspace pauses
// as Escape does, Tab turns as Up does, Space and Enter drop as Down does.
int play_key(int key) {
    switch (key) {
        case key_backspace: return key_escape;
        case key_tab: return key_up;
        case key_space:
        case key_enter: return key_down;
        default: return key;
    }
}

// The key table; then the name code sees every key, as the table saw it.
void act_on_key(PlayState& play, int key) {
    switch (key) {
        case key_left: move_pair_left(); break;
        case key_right: move_pair_right(); break;
        case key_up: rotate_pair(); break;
        case key_down: play.dropped = true; break;
        case key_escape: play.game_over = pause_game(); break;
        default: break;
    }
    check_name_code(key);
}

// One step of the pair toward the column strip last under the pointer.
void follow_pointer(const PlayState& play) {
    if (!play.mouse_target) return;
    int right = rules::rightmost_pair_column(board);
    if (right == 0) return;
    if (right > *play.mouse_target) move_pair_left();
    if (right < *play.mouse_target) move_pair_right();
}

// The mouse table, step by step in its order, for one message.
void act_on_mouse(PlayState& play) {
    if (last_mouse.kind == mouse_wheel) rotate_pair();
    if (last_mouse.kind == mouse_press) {
        if (mouse_in(0.3, 0.1, 1.0, 1.0)) {
            if (pressed(button_left)) play.dropped = true;
            if (pressed(button_right)) rotate_pair();
        } else {
            play.game_over = pause_game();
        }
    }
    for (int k = first_play_column; k <= last_play_column; ++k) {
        if (mouse_in((k - 1) / 10.0, 0.1, k / 10.0, 1.0)) play.mouse_target = k;
    }
    follow_pointer(play);
}

// Inputs until the pair is dropped or the game ends. The board is drawn as it
// changes, and the caption was set when the turn began: a pass only waits and
// acts.
void run_input_loop(PlayState& play) {
    const ScreenPass pass{.on_key = [&play] { act_on_key(play, play_key(last_key)); },
                          .on_mouse = [&play] { act_on_mouse(play); },
                          .repaint = redraw_board};
    play.dropped = false;
    while (!play.dropped) {
        run_screen_pass(pass);
        if (play.game_over) play.dropped = true;
    }
}

// One turn: caption, separator, music, the game-over test, then a pair played
// to its drop and the cascade.
void play_turn(PlayState& play) {
    show_caption(ui_text.play_caption);
    draw_separator();
    play_turn_music();
    play.game_over = entry_occupied();
    if (play.game_over) return;
    spawn_pair();
    run_input_loop(play);
    if (!play.game_over) settle_and_merge();
}

// The hidden mode's greeting, drawn as GBK text like every other string of
// the game, and the code that was typed.
void draw_greeting(int colour) {
    const std::string greeting = "\xBF\xC9\xB0\xAE\xB5\xC4";
    draw_text_box(greeting, 0.4, 0.4, 0.9, 0.5, colour, settings.fill_color);
    draw_text_box(typed_code, 0.4, 0.5, 0.9, 0.6, colour, settings.fill_color);
}

// Five rounds through level_colors[2..11] at 20 frames per second, then the
// greeting rests in the stage's colour.
void flash_greeting() {
    for (int round = 0; round < 5; ++round) {
        for (int k = 1; k <= 10; ++k) {
            gfx_pace_frame(20);
            draw_greeting(level_colors[k + 1]);
        }
    }
    draw_greeting(level_colors[board.stage]);
}

// One frame at speed div 2 frames per second. At speed 1 (or a hand-edited
// speed below it) that rate is 0, so the pause takes the longest of the
// speeds' pauses instead: 2 s.
void game_over_pause() {
    int rate = settings.speed / 2;
    gfx_pace_frame(rate > 0 ? rate : 0.5);
}

// The name box: the name, and after it the text an input method is composing,
// underlined as text fields show it. A name too long for the box shows its end,
// as a text field does, and nothing is ever drawn beside the box.
void draw_name_box(const std::string& composing) {
    set_font_size(settings.small_font_size);
    const int colour = level_colors[board.stage];
    const int inset = std::max(1, (py(0.6) - py(0.5)) / 8);
    const std::string shown =
        text_end_cut_to_width(entered_name + composing, px(0.9) - px(0.4) - 2 * inset);
    draw_text_box(shown, 0.4, 0.5, 0.9, 0.6, colour, settings.fill_color);
    if (!composing.empty()) {
        // Where draw_text_box put the text, centred on the box.
        const int width = gfx_text_width(shown);
        const int left = static_cast<int>(window_width() * 0.65 - width / 2);
        const int bottom = static_cast<int>(window_height() * 0.55 - gfx_text_height(shown) / 2) +
                           gfx_text_height(shown) - 1;
        const std::size_t in_box = std::min(composing.size(), shown.size());
        const int start = left + gfx_text_width(shown.substr(0, shown.size() - in_box));
        gfx_set_color(colour);
        gfx_line(start, bottom, left + width, bottom);
    }
    set_font_size(settings.text_font_size);
}

void draw_name_entry(const std::string& composing) {
    draw_text_box(ui_text.name_prompt, 0.4, 0.4, 0.9, 0.5, settings.item_color,
                  settings.fill_color);
    draw_name_box(composing);
}

// Escape on an empty name cancels; on any other name it only empties it.
// Returns true when this ends the entry.
bool escape_name(bool& cancelled) {
    if (entered_name.empty()) cancelled = true;
    entered_name.clear();
    return cancelled;
}

// The name entry table for one key; returns true when the entry ends.
// Typed characters are GBK, one or two bytes each; the limit and Backspace
// count whole characters.
bool act_on_name_key(int key, bool& cancelled) {
    if (const std::string typed = typed_key_text(key); !typed.empty()) {
        if (gbk_character_count(entered_name) < name_limit) entered_name += typed;
        return false;
    }
    switch (key) {
        case key_backspace:
            entered_name = gbk_without_last_character(entered_name);
            return false;
        case key_escape: return escape_name(cancelled);
        case key_enter: return true;
        default: return false;
    }
}

// A right press counts as Escape, a left press accepts; other messages do nothing.
bool act_on_name_mouse(bool& cancelled) {
    if (pressed(button_right)) return escape_name(cancelled);
    return pressed(button_left);
}

// Edits entered_name starting from the player's name; true when accepted.
bool enter_name() {
    entered_name = settings.player_name;
    bool cancelled = false;
    bool ended = false;
    std::string composing;  // as last drawn
    run_screen({.draw =
                    [&] {
                        composing = gfx_composition();
                        draw_name_entry(composing);
                    },
                .on_key = [&] { ended = act_on_name_key(last_key, cancelled); },
                .on_mouse = [&] { ended = act_on_name_mouse(cancelled); },
                // A composition changes with no key: the box follows it.
                .while_idle =
                    [&] {
                        if (gfx_composition() == composing) return;
                        composing = gfx_composition();
                        draw_name_box(composing);
                    },
                .repaint = redraw_board},
               ended);
    return !cancelled;
}

// The game goes into the table and the name into the settings, each saved
// with what another game may have saved meanwhile; a save that fails is told
// on the high score screen that follows.
void record_score() {
    settings.player_name = entered_name;
    add_high_score(entered_name, board.score, board.stage);
    save_recorded_game();
    high_score_screen();
}

}  // namespace

bool pause_game() {
    const bool return_to_menu = pause_screen();
    // The game is in front again, resumed or on its way to the name entry.
    show_caption(ui_text.play_caption);
    redraw_board();  // the window may have changed size: the whole board at the current size
    return return_to_menu;
}

void play_turn_music() {
    play_music(board.max_level <= 8 ? Music::early_levels : Music::late_levels);
}

void finish_game() {
    play_sound(Effect::game_over);
    game_over_pause();
    play_music(Music::closing);
    bool qualifies = !board.hidden_mode && settings.merge_count >= 2 && settings.merge_count <= 5;
    if (qualifies && enter_name()) record_score();
    board.hidden_mode = false;
}

void play_screen() {
    PlayState play;
    reset_board();
    while (!play.game_over) play_turn(play);
    finish_game();
}

void check_name_code(int key) {
    if (!rules::check_name_code(board, typed_code, key)) return;
    settings.merge_count_max = 50;
    settings.merge_count_min = 1;
    play_sound(Effect::hidden_mode_on);
    flash_greeting();
}
