// The one record of everything that tunes the game, and glomix.ini.
#pragma once

#include <string>

#include "platform/file_io.h"

struct Settings {
    int width = 400;
    int height = 400;
    int width_min = 150;
    int width_max = 1200;
    int height_min = 150;
    int height_max = 1200;
    int base_width = 400;
    int base_height = 400;
    int merge_count = 3;
    int merge_count_min = 2;
    int merge_count_max = 5;
    int speed = 3;
    int frame_rate = 240;
    double music_volume = 1.0;
    double sound_volume = 1.0;
    int title_font_size = 60;
    int text_font_size = 40;
    int small_font_size = 30;
    int title_color = 0x5454FC;
    int item_color = 0xFCFC54;
    int selected_color = 0xFC5454;
    int background_color = 0xFCFCFC;
    int draw_color = 0x000000;
    int fill_color = 0x000000;
    int text_background_mode = 1;
    std::string config_file = "glomix.ini";
    std::string language_file = "lg\\zh_cn.lg";
    std::string highscore_file = "highscore.db";
    std::string player_name = "guest";
};

extern Settings settings;
// The stored fields as this game last read or saved them. A stored field of
// `settings` that differs from its value here is one this game has changed
// since, and only such fields a save puts into glomix.ini.
extern Settings settings_as_saved;

// Reads glomix.ini, or writes it from the current values when it cannot be
// opened (what became of that write is returned).
SaveResult load_settings();
// Saves the stored fields this game has changed: glomix.ini as it is now (say,
// as another game running in the same folder saved it) keeps every other field,
// and is written whole again, atomically. Without a file all eight are written.
// A failed save leaves the changes to be saved by the next one.
SaveResult save_settings();

// The text of glomix.ini for a record's values, and the reading rules applied
// to a text over a record; split out so the format is tested without files.
std::string format_settings(const Settings& record = settings);
void parse_settings(const std::string& text, Settings& record = settings);
// General notation, six significant digits, three-digit exponent: 1.38778e-016.
std::string format_volume(double value);
