#include "settings/settings.h"

#include <charconv>
#include <locale>
#include <sstream>

#include "settings/data_file.h"

Settings settings;

namespace {

// glomix.ini holds eight short values; a larger file is damaged, and only its
// head is read.
constexpr std::size_t config_read_limit = 1u << 20;

void read_settings() {
    parse_settings(read_whole_file(settings.config_file, config_read_limit).value_or(""));
}

}  // namespace

std::string format_volume(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    std::size_t e = text.find('e');
    if (e != std::string::npos) {
        // Three exponent digits, as the file has always had them: e-16 -> e-016.
        std::string mantissa = text.substr(0, e);
        char sign = text[e + 1];
        std::string digits = text.substr(e + 2);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        text = mantissa + 'e' + sign + digits;
    }
    return text;
}

std::string format_settings() {
    std::string text;
    auto line = [&text](const std::string& value) { text += value + line_end; };
    line(settings.language_file);
    line(settings.player_name);
    line(std::to_string(settings.merge_count));
    line(std::to_string(settings.width));
    line(std::to_string(settings.height));
    line(format_volume(settings.music_volume));
    line(format_volume(settings.sound_volume));
    line(std::to_string(settings.speed));
    return text;
}

void parse_settings(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    settings.language_file = take_line(in);
    settings.player_name = take_line(in);
    take_number(in, settings.merge_count);
    take_number(in, settings.width);
    take_number(in, settings.height);
    take_number(in, settings.music_volume);
    take_number(in, settings.sound_volume);
    take_number(in, settings.speed);
}

void load_settings() { load_or_write(settings.config_file, read_settings, save_settings); }

void save_settings() {
    write_file_atomically(settings.config_file, format_settings());
}
