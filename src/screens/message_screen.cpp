#include "screens/message_screen.h"

#include <sstream>
#include <vector>

#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/screen_loop.h"

namespace {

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
            if (head.empty()) head = line.substr(0, 1);  // a window too narrow for one character
            lines.push_back(head);
            line.erase(0, head.size());
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void draw_message(const std::string& text) {
    gfx_set_fill_color(settings.fill_color);
    gfx_fill_rect(0, 0, window_width(), window_height());
    set_font_size(settings.text_font_size / 2);
    const std::vector<std::string> lines = wrap(text, px(0.9));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        draw_text(lines[i], 0.5, 0.15 + 0.07 * static_cast<double>(i), settings.item_color);
    }
    set_font_size(settings.text_font_size);
}

}  // namespace

void message_screen(const std::string& text) {
    static const std::string caption = "Glomix";
    bool leaving = false;
    run_screen({.caption = &caption,
                .draw = [&text] { draw_message(text); },
                .on_key = [&leaving] { leaving = true; },
                .on_mouse = [&leaving] { leaving = last_mouse.kind == mouse_press; }},
               leaving);
}
