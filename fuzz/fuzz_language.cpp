// A language file, whatever a translator wrote into it: it loads into the 21
// texts line by line (the lines it lacks stay English), and every text can then be a caption, be measured, be cut
// to a width and be drawn, in the font its first line names.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "records/language_file.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "ui/draw.h"

namespace {

// The lines the file holds, as the reading rules take them: up to each line
// feed, a carriage return right before it belonging to the line end.
std::vector<std::string> lines_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            line.push_back(static_cast<char>(data[i]));
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) {
        if (line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    settings.language_file = fuzz::scratch_file("lg/fuzz.lg");
    // The smallest window the game allows: drawing is clipped to it, so each
    // text costs the least to draw while still being measured whole.
    settings.width = settings.width_min;
    settings.height = settings.height_min;
    gfx_open_window(settings.width, settings.height);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ui_text = UiText{};
    fuzz::lay_down(settings.language_file, data, size);
    load_language_file();

    // The lines the file lacks keep their built-in texts.
    const std::vector<std::string> lines = lines_of(data, size);
    UiText built_in;
    const auto english = ui_text_fields(built_in);
    const auto fields = ui_text_fields(ui_text);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        FUZZ_CHECK(*fields[i] == (i < lines.size() ? lines[i] : *english[i]));
    }

    const std::string caption = ui_text.window_caption;
    for (int size_value : {settings.title_font_size, settings.small_font_size / 2}) {
        set_font_size(size_value);
        for (const std::string* text : fields) {
            show_caption(*text);
            FUZZ_CHECK(ui_text.window_caption == *text);
            FUZZ_CHECK(gfx_text_width(*text) >= 0);
            draw_text(*text, 0.5, 0.5, settings.item_color);
            const std::string cut = text_cut_to_width(*text, 200);
            FUZZ_CHECK(text->compare(0, cut.size(), cut) == 0);
            FUZZ_CHECK(gfx_text_width(cut) <= 200);
            // The end a text field shows of it, as the name entry does.
            const std::string end = text_end_cut_to_width(*text, 200);
            FUZZ_CHECK(end.size() <= text->size() &&
                       text->compare(text->size() - end.size(), end.size(), end) == 0);
            FUZZ_CHECK(gfx_text_width(end) <= 200);
        }
    }
    ui_text.window_caption = caption;
    return 0;
}
