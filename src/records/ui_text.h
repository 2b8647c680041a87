// The 21 user-interface texts, in language-file order. Bytes are used as they
// stand (GBK allowed). window_caption is also the live caption of the window.
#pragma once

#include <array>
#include <string>

struct UiText {
    std::string font_face = "Arial";
    std::string window_caption = "Glomix";
    std::string menu_caption = "Glomix - Menu";
    std::string pause_title = "Pause";
    std::string menu_play = "Play";
    std::string menu_high_score = "HighScore";
    std::string menu_option = "Option";
    std::string menu_exit = "Exit";
    std::string pause_caption = "Glomix - Pause";
    std::string pause_resume = "Resume game";
    std::string pause_return_menu = "Return menu";
    std::string play_caption = "Glomix - Play";
    std::string name_prompt = "Your name:";
    std::string high_score_caption = "Glomix - HighScore";
    std::string option_caption = "Glomix - Option";
    std::string label_merge_count = "Glomix";
    std::string label_width = "Width";
    std::string label_height = "Height";
    std::string label_music = "Music";
    std::string label_sound = "Sound";
    std::string label_speed = "Speed";
};

extern UiText ui_text;

constexpr int ui_text_lines = 21;
// The fields in file order, for reading and writing the language file.
std::array<std::string*, ui_text_lines> ui_text_fields(UiText& text);
