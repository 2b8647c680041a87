#include "records/language_file.h"

#include "records/ui_text.h"
#include "settings/data_file.h"
#include "settings/settings.h"

int language_lines_missing = 0;

namespace {

// 21 lines of texts; anything past this is damage and is not read.
constexpr std::size_t language_read_limit = 1u << 20;

// Fills the 21 texts from the file's lines.
void read_language_file() {
    auto text = read_whole_file(settings.language_file, language_read_limit);
    TextReader in(text ? *text : std::string_view());
    UiText built_in;
    const auto english = ui_text_fields(built_in);
    const auto fields = ui_text_fields(ui_text);
    language_lines_missing = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (in.at_end()) {
            *fields[i] = *english[i];
            ++language_lines_missing;
        } else {
            *fields[i] = in.take_line();
        }
    }
}

// Writes the 21 texts: a template for a translation.
SaveResult write_language_file() {
    if (outside_working_folder(settings.language_file)) return {false, "outside the game's folder"};
    std::string text;
    for (std::string* field : ui_text_fields(ui_text)) text += *field + line_end;
    return write_file_atomically(settings.language_file, text);
}

}  // namespace

SaveResult load_language_file() {
    return load_or_write(settings.language_file, read_language_file, write_language_file);
}
