#include "records/language_file.h"

#include <sstream>

#include "platform/file_io.h"
#include "records/ui_text.h"
#include "settings/settings.h"

namespace {
// 21 lines of texts; anything past this is damage and is not read.
constexpr std::size_t language_read_limit = 1u << 20;
}  // namespace

void load_language_file() {
    if (!can_open_for_reading(settings.language_file)) {
        write_language_file();
        return;
    }
    read_language_file();
}

void read_language_file() {
    auto text = read_whole_file(settings.language_file, language_read_limit);
    std::istringstream in(text ? *text : std::string());
    for (std::string* field : ui_text_fields(ui_text)) {
        field->clear();
        if (std::getline(in, *field) && !field->empty() && field->back() == '\r') {
            field->pop_back();
        }
    }
}

void write_language_file() {
    std::string text;
    for (std::string* field : ui_text_fields(ui_text)) text += *field + "\r\n";
    write_file_atomically(settings.language_file, text);
}
