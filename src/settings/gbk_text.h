// Texts are GBK: ASCII bytes stand for themselves, and a lead byte 0x81..0xFE
// with a trail byte 0x40..0xFE (not 0x7F) after it makes one two-byte
// character. A trail byte may look like ASCII, so characters are found only by
// reading from the start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Byte length of the character that starts at `at`: two for a lead byte with a
// trail byte after it, else one (ASCII, the euro sign 0x80 and stray bytes).
std::size_t gbk_character_length(const std::string& text, std::size_t at);
// Where each character begins, in order.
std::vector<std::size_t> gbk_character_starts(const std::string& text);
std::size_t gbk_character_count(const std::string& text);
// The text without its last character (empty stays empty).
std::string gbk_without_last_character(const std::string& text);

// A player's name holds at most this many characters, typed or read.
constexpr std::size_t name_limit = 24;
// A name as a file gives it: its first name_limit characters, without the
// bytes that begin no whole character (a lead byte with no trail byte after
// it, a stray 0xFF). Such a byte would fuse with the next letter typed.
std::string name_from_file(const std::string& text);
