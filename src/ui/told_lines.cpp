/*
 * Keeps a short queue of messages: tell_player appends, draw_told_lines paints them and marks them
 * shown, dismiss_told_lines removes just the marked ones.
 */
#include "ui/told_lines.h"

#include <cstdio>

#include "settings/settings.h"
#include "ui/draw.h"

std::vector<ToldLine> told_lines;

namespace {

// More would cover the screen; the earlier ones went to stderr all the same.
constexpr std::size_t most_lines = 3;
constexpr double row_height = 0.05;

}  // namespace

void tell_player(const std::string& line) {
    std::fprintf(stderr, "glomix: %s\n", line.c_str());
    for (const ToldLine& told : told_lines) {
        // A repeat is dropped only while its twin is still undrawn; one already shown goes at the
        // next dismissal, so the new one must queue.
        if (told.text == line && !told.shown) return;
    }
    told_lines.push_back({line, false});
    if (told_lines.size() > most_lines) told_lines.erase(told_lines.begin());
}

void tell_if_not_saved(const std::string& file, const SaveResult& result) {
    if (!result.saved) tell_player(host_path(file) + " was not saved: " + result.reason);
}

bool draw_told_lines() {
    if (told_lines.empty()) return false;
    set_font_size(settings.small_font_size / 2);
    // Rows stack up from the foot: three lines start at 1 - 3 * 0.05 = 0.85.
    double top = 1.0 - row_height * static_cast<double>(told_lines.size());
    for (ToldLine& line : told_lines) {
        draw_text_box(text_cut_to_width(line.text, px(0.98)), 0.0, top, 1.0, top + row_height,
                      settings.selected_color, 0);
        line.shown = true;
        top += row_height;
    }
    // The small size would otherwise stay set for the text drawn next.
    set_font_size(settings.text_font_size);
    return true;
}

void dismiss_told_lines() {
    std::erase_if(told_lines, [](const ToldLine& line) { return line.shown; });
}
