#include "app/start_up.h"

#include <algorithm>
#include <cstdio>

#include "records/high_scores.h"
#include "records/language_file.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/told_lines.h"
#include "ui/window.h"

namespace {

// A stored size the window cannot take (0, negative, huge) would break the
// window and every image; only the size is brought into its bounds here, the
// other stored values stay as read until a settings screen clamps them.
void bound_window_size() {
    settings.width = std::clamp(settings.width, settings.width_min, settings.width_max);
    settings.height = std::clamp(settings.height, settings.height_min, settings.height_max);
}

void set_drawing_state() {
    gfx_set_background_color(settings.background_color);
    gfx_set_color(settings.draw_color);
    gfx_set_fill_color(settings.fill_color);
    gfx_set_background_mode(settings.text_background_mode);
}

}  // namespace

void open_game_window() {
    // The first caption the window shows is the language file's second line.
    set_title(ui_text.window_caption);
    gfx_open_window(settings.width, settings.height);
    // A save waiting for another game's lock keeps the window answering.
    set_lock_wait_service(gfx_serve_window);
    load_images();
    reopen_window();
    set_drawing_state();
}

void open_message_window() {
    gfx_open_window(settings.width, settings.height);
    reopen_window();
    set_drawing_state();
}

// Files that cannot be read are written from the defaults. A settings or high
// score file that cannot be written either is told on the first screen: the
// player's changes and games would not be kept. The language file is only a
// template for a translation, so its failure goes to stderr alone.
void start_up() {
    gfx_seed_random();
    tell_if_not_saved(settings.config_file, load_settings());
    bound_window_size();
    const SaveResult language = load_language_file();
    if (!language.saved) {
        std::fprintf(stderr, "glomix: the language file %s was not written: %s\n",
                     host_path(settings.language_file).c_str(), language.reason.c_str());
    }
    if (language_lines_missing > 0) {
        std::fprintf(stderr, "glomix: the language file %s lacks its last %d of %d lines: they are shown in English\n",
                     host_path(settings.language_file).c_str(), language_lines_missing, ui_text_lines);
    }
    tell_if_not_saved(settings.highscore_file, load_high_scores());
    open_game_window();
}

void shut_down() {
    release_images();
    gfx_shut_down();
}
