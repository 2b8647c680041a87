#include "screens/main_menu.h"

#include "audio/sound.h"
#include "records/ui_text.h"
#include "screens/high_score_screen.h"
#include "screens/options_screen.h"
#include "screens/play_screen.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/input.h"
#include "ui/screen_loop.h"
#include "ui/selection.h"

namespace {

constexpr int item_count = 4;

// Items 1..4 at index 0..3. The pointer boxes span the middle half of the width
// and lie between the texts, so a pointer on a line between two is in neither.
// The options and pause screens have tables of the same shape on purpose: one
// row type, each screen's own layout.
const ListRow menu_items[item_count] = {
    {&ui_text.menu_play, 0.5, 0.6, 0.25, 0.55, 0.75, 0.65},
    {&ui_text.menu_high_score, 0.5, 0.7, 0.25, 0.65, 0.75, 0.75},
    {&ui_text.menu_option, 0.5, 0.8, 0.25, 0.75, 0.75, 0.85},
    {&ui_text.menu_exit, 0.5, 0.9, 0.25, 0.85, 0.75, 0.95},
};

// State of one run of the menu; selected and pointer items are 1..4.
struct MenuState : ListState {
    bool first_frame = true;
};

// The music starts on the first frame only, so after a game the music that the
// play screen left playing goes on in the menu.
void start_music_once(MenuState& menu) {
    if (!menu.first_frame) return;
    play_music(Music::menu);
    menu.first_frame = false;
}

void draw_item(const ListRow& item, int colour) { draw_text(*item.text, item.x, item.y, colour); }

void draw_menu(const MenuState& menu) {
    draw_background(menu_image);
    for (const ListRow& item : menu_items) draw_item(item, settings.item_color);
    draw_item(menu_items[menu.selected - 1], settings.selected_color);
}

// Opens the item's screen with its sound; true for Exit, which plays its
// sound to the end and leaves the menu.
bool open_menu_item(int item) {
    switch (item) {
        case 1:
            play_sound(Effect::game_started);
            play_screen();
            return false;
        case 2:
            play_sound(Effect::screen_opened);
            high_score_screen();
            return false;
        case 3:
            play_sound(Effect::screen_opened);
            options_screen();
            return false;
        case 4:
            play_sound(Effect::leaving_game, "wait");
            return true;
        default:
            return false;
    }
}

// The menu's aliases: Left and Right move as Up and Down, Space opens as Enter.
constexpr KeyAlias menu_aliases[] = {{key_left, key_up}, {key_right, key_down}, {key_space, key_enter}};

void handle_menu_key(MenuState& menu, int key) {
    step_selection(key, menu.selected, item_count);
    if (key == key_escape) menu.leaving = true;
    if (key == key_up || key == key_down || key == key_tab) {
        play_sound(Effect::selection_moved);
    } else if (key == key_enter) {
        menu.leaving = open_menu_item(menu.selected);
    }
}

void handle_menu_mouse(MenuState& menu, const MouseMessage& mouse) {
    if (select_pointer_row(mouse, menu.selected, menu.pointer, menu_items, item_count)) {
        play_sound(Effect::selection_moved);
    }
    if (pressed(mouse, button_left) && mouse_in(mouse, 0.25, 0.55, 0.75, 0.95)) {
        menu.leaving = open_menu_item(menu.selected);
    }
}

}  // namespace

void main_menu() {
    MenuState menu;
    run_screen({.caption = &ui_text.menu_caption,
                .draw = [&menu] {
                    start_music_once(menu);
                    draw_menu(menu);
                },
                .key_aliases = menu_aliases,
                .on_key = [&menu](int key) { handle_menu_key(menu, key); },
                .on_mouse = [&menu](const MouseMessage& mouse) { handle_menu_mouse(menu, mouse); }},
               menu.leaving);
}
