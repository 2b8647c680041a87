#include "settings/settings.h"

#include <charconv>

#include "settings/data_file.h"
#include "settings/gbk_text.h"

Settings settings;
Settings settings_as_saved;

namespace {

// glomix.ini holds eight short values; a larger file is damaged, and only its
// head is read.
constexpr std::size_t config_read_limit = 1u << 20;

void read_settings() {
    parse_settings(read_whole_file(settings.config_file, config_read_limit).value_or(""));
}

// The field as this game has it when it changed it since it last read or saved
// it; otherwise as the file has it.
template <typename T>
void keep_own_change(T& in_file, const T& own, const T& as_saved) {
    if (own != as_saved) in_file = own;
}

// glomix.ini as it is now with this game's changes applied. Numbers the file
// cannot give (a damaged or short file) are this game's, as a load leaves them.
std::string merged_settings(const std::optional<std::string>& current) {
    if (!current) return format_settings(settings);
    Settings in_file = settings;
    parse_settings(*current, in_file);
    keep_own_change(in_file.language_file, settings.language_file, settings_as_saved.language_file);
    keep_own_change(in_file.player_name, settings.player_name, settings_as_saved.player_name);
    keep_own_change(in_file.merge_count, settings.merge_count, settings_as_saved.merge_count);
    keep_own_change(in_file.width, settings.width, settings_as_saved.width);
    keep_own_change(in_file.height, settings.height, settings_as_saved.height);
    keep_own_change(in_file.music_volume, settings.music_volume, settings_as_saved.music_volume);
    keep_own_change(in_file.sound_volume, settings.sound_volume, settings_as_saved.sound_volume);
    keep_own_change(in_file.speed, settings.speed, settings_as_saved.speed);
    return format_settings(in_file);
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

std::string format_settings(const Settings& record) {
    std::string text;
    auto line = [&text](const std::string& value) { text += value + line_end; };
    line(record.language_file);
    line(record.player_name);
    line(std::to_string(record.merge_count));
    line(std::to_string(record.width));
    line(std::to_string(record.height));
    line(format_volume(record.music_volume));
    line(format_volume(record.sound_volume));
    line(std::to_string(record.speed));
    return text;
}

void parse_settings(const std::string& text, Settings& record) {
    TextReader in(text);
    // An empty line 1 names no file: the default one, which the next save writes.
    record.language_file = in.take_line();
    if (record.language_file.empty()) record.language_file = Settings{}.language_file;
    record.player_name = name_from_file(in.take_line());
    in.take_number(record.merge_count);
    in.take_number(record.width);
    in.take_number(record.height);
    in.take_number(record.music_volume);
    in.take_number(record.sound_volume);
    in.take_number(record.speed);
}

SaveResult load_settings() {
    const SaveResult result = load_or_write(settings.config_file, read_settings, save_settings);
    settings_as_saved = settings;
    return result;
}

SaveResult save_settings() {
    const SaveResult result = update_file(settings.config_file, config_read_limit, merged_settings);
    if (result.saved) settings_as_saved = settings;
    return result;
}
