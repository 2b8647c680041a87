/*
 * Draws a settings list and turns input into value steps and sounds. Rows, step and clamp arrive
 * from the calling screen, so nothing here knows which setting a row holds. Keys take two calls,
 * step_by_key and play_key_effect, while handle_list_mouse covers a whole mouse message.
 */
#include "screens/settings_list.h"

#include "audio/sound.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/input.h"

void draw_settings_frame(const std::string& title, int row_count, int selected,
                         void (*draw_row)(int row, int colour)) {
    draw_background(option_image);
    set_font_size(settings.title_font_size);
    draw_text(title, 0.5, 0.15, settings.title_color);
    set_font_size(settings.text_font_size);
    for (int row = 1; row <= row_count; ++row) draw_row(row, settings.item_color);
    // Painted over its item-colour copy, so it must come after the loop.
    draw_row(selected, settings.selected_color);
}

void step_by_key(const ValueSteps& steps, int row, int key) {
    if (key == key_left) steps.adjust(row, -1);
    if (key == key_right) steps.adjust(row, +1);
    steps.clamp();
}

void step_by_wheel(const ValueSteps& steps, int row, const MouseMessage& wheel) {
    if (wheel.wheel < 0) steps.adjust(row, +1);
    if (wheel.wheel > 0) steps.adjust(row, -1);
    steps.clamp();
}

void step_by_buttons(const ValueSteps& steps, int row, const MouseMessage& press) {
    if (press.buttons & button_left) steps.adjust(row, +1);
    if (press.buttons & button_right) steps.adjust(row, -1);
    steps.clamp();
}

bool play_key_effect(int key) {
    if (key == key_left || key == key_right) {
        play_sound(Effect::value_changed);
    } else if (key == key_up || key == key_down || key == key_tab) {
        play_sound(Effect::selection_moved);
    } else if (key == key_escape) {
        play_sound(Effect::screen_left);
    } else {
        // Lets the caller go on to keys of its own, as the pause screen does with Enter.
        return false;
    }
    return true;
}

bool handle_list_mouse(const ListUnderMouse& list, const ValueSteps& steps, ListState& screen,
                       const MouseMessage& mouse) {
    // Selection moves first, so the wheel or press below acts on the row now under the pointer.
    if (select_pointer_row(mouse, screen.selected, screen.pointer, list.rows, list.row_count)) {
        play_sound(Effect::selection_moved);
    }
    if (mouse.kind == mouse_wheel) {
        if (screen.selected >= list.first_value_row) step_by_wheel(steps, screen.selected, mouse);
    } else if (mouse.kind == mouse_press) {
        if (mouse_in(mouse, list.values_x1, list.values_y1, list.values_x2, list.values_y2)) {
            // No first_value_row test here: adjust must itself ignore rows without a value, as
            // adjust_live_setting does for rows 1 and 2.
            step_by_buttons(steps, screen.selected, mouse);
        } else {
            screen.leaving = true;
            play_sound(Effect::screen_left);
            return true;
        }
    }
    return false;
}
