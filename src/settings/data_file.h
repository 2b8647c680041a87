// The game's data files (glomix.ini, highscore.db, the language files) are
// line-oriented text: one value a line, each line ending in CR LF. These are
// the rules every reader and writer of them shares.
#pragma once

#include <istream>
#include <string>

#include "platform/file_io.h"

// How every data file is loaded: a file that cannot be opened for reading is
// written from the values in memory, and nothing is read; otherwise it is read.
// Gives what became of that write (saved when there was none).
inline SaveResult load_or_write(const std::string& game_path, void (*read)(), SaveResult (*write)()) {
    if (can_open_for_reading(game_path)) {
        read();
        return {};
    }
    return write();
}

inline constexpr const char* line_end = "\r\n";

// One text line up to the line feed, which is consumed; a carriage return
// right before it belongs to the line end. Empty once the stream has failed.
// A reader that runs out of data so leaves the remaining texts empty.
inline std::string take_line(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// One number, skipping white space and line ends. A failed read (end of text,
// a word, an overflow) leaves the field as it was and the stream failed, so
// every later read leaves its field as it was too.
template <typename T>
void take_number(std::istream& in, T& field) {
    T value{};
    if (in >> value) field = value;
}
