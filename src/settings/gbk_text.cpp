/*
 * Each walk steps from byte 0 by gbk_character_length, which returns at least 1, so the loops end.
 * Counting and cutting build on the list of starts, while name_from_file walks the text itself to
 * filter and limit in one pass.
 */
#include "settings/gbk_text.h"

std::size_t gbk_character_length(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x81 || lead > 0xFE || at + 1 >= text.size()) return 1;
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

std::vector<std::size_t> gbk_character_starts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += gbk_character_length(text, at)) starts.push_back(at);
    return starts;
}

std::size_t gbk_character_count(const std::string& text) { return gbk_character_starts(text).size(); }

std::string gbk_without_last_character(const std::string& text) {
    const std::vector<std::size_t> starts = gbk_character_starts(text);
    return starts.empty() ? text : text.substr(0, starts.back());
}

std::string name_from_file(const std::string& text) {
    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size() && characters < name_limit;) {
        const std::size_t length = gbk_character_length(text, at);
        const auto byte = static_cast<unsigned char>(text[at]);
        // A one-byte step over a byte above 0x80 is dropped and does not count towards name_limit:
        // "A", 0xFF, "B" gives "AB", two characters.
        if (length == 2 || byte <= 0x80) {
            name.append(text, at, length);
            ++characters;
        }
        at += length;
    }
    return name;
}
