#include "screens/message_screen.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "settings/gbk_text.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/screen_loop.h"

namespace {

// More than the window can show at any size the settings allow, as given
// (UTF-8) and as drawn (GBK).
constexpr std::size_t most_given_bytes = 4096;
constexpr std::size_t most_bytes = 1000;
constexpr double first_row = 0.15;
constexpr double row_height = 0.07;

// The UTF-8 text as GBK on one line of words, cut to most_bytes in whole
// characters.
std::string drawable(std::string utf8) {
    utf8.resize(std::min(utf8.size(), most_given_bytes));  // a character cut at the end is left out
    for (char& c : utf8) {
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    }
    const std::string text = gfx_gbk_from_utf8(utf8);
    if (text.size() <= most_bytes) return text;
    std::size_t end = 0;
    while (end + gbk_character_length(text, end) <= most_bytes) end += gbk_character_length(text, end);
    return text.substr(0, end) + "...";
}

// The text in lines at most max_width pixels wide in the current font, broken
// between words; a word longer than a line (a long path) is broken anywhere.
std::vector<std::string> wrap(const std::string& text, int max_width) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + ' ' + word;
        if (gfx_text_width(longer) <= max_width) {
            line = longer;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line = word;
        while (gfx_text_width(line) > max_width) {
            std::string head = text_cut_to_width(line, max_width);
            if (head.empty()) head = line.substr(0, gbk_character_length(line, 0));  // a window too narrow for one character
            lines.push_back(head);
            line.erase(0, head.size());
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The lines that fit in the window, black behind them.
void draw_message(const std::vector<std::string>& lines) {
    gfx_set_fill_color(settings.fill_color);
    gfx_fill_rect(0, 0, window_width(), window_height());
    set_font_size(settings.text_font_size / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = first_row + row_height * static_cast<double>(i);
        if (y + row_height > 1.0) break;
        draw_text(lines[i], 0.5, y, settings.item_color);
    }
    set_font_size(settings.text_font_size);
}

}  // namespace

void message_screen(const std::string& utf8) {
    static const std::string caption = "Glomix";
    // Wrapped once: the window keeps its size and font while it shows.
    set_font_size(settings.text_font_size / 2);
    const std::vector<std::string> lines = wrap(drawable(utf8), px(0.9));
    set_font_size(settings.text_font_size);
    bool leaving = false;
    run_screen({.caption = &caption,
                .draw = [&lines] { draw_message(lines); },
                .on_key = [&leaving](int) { leaving = true; },
                .on_mouse = [&leaving](const MouseMessage& mouse) { leaving = mouse.kind == mouse_press; }},
               leaving);
}
