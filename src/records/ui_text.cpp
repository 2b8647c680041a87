/*
 * Holds the one live set of texts and the list of pointers through which the language file is read
 * and written.
 */
#include "records/ui_text.h"

UiText ui_text;

std::array<std::string*, ui_text_lines> ui_text_fields(UiText& t) {
    // The order is the file's line order, so swapping two entries swaps their texts.
    return {&t.font_face,         &t.window_caption,  &t.menu_caption,      &t.pause_title,
            &t.menu_play,         &t.menu_high_score, &t.menu_option,       &t.menu_exit,
            &t.pause_caption,     &t.pause_resume,    &t.pause_return_menu, &t.play_caption,
            &t.name_prompt,       &t.high_score_caption, &t.option_caption, &t.label_merge_count,
            &t.label_width,       &t.label_height,    &t.label_music,       &t.label_sound,
            &t.label_speed};
}
