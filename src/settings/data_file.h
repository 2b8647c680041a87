// The game's data files (glomix.ini, highscore.db, the language files) are
// line-oriented text: one value a line, each line ending in CR LF. These are
// the rules every reader and writer of them shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// Reads a data file's text from the front, line by line and number by
// number, as a C++ input stream in the classic locale would, without one
// (the streams' locale machinery alone kept some 0.6 MB of the C++ library's
// code resident). Once a read fails, every later read fails too.
class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // Nothing is left to read, or a read failed.
    bool at_end() const { return failed_ || at_ >= text_.size(); }

    // One text line up to the line feed, which is consumed; a carriage return
    // right before it belongs to the line end. Empty once the text has run
    // out (which fails the reader) or a read failed: a reader that runs out
    // of data so leaves the remaining texts empty.
    std::string take_line();

    // One number, skipping white space and line ends: a decimal integer, or
    // for a double a decimal number with an optional exponent. A failed read
    // (end of text, a word, an overflow) leaves the field as it was and fails
    // the reader, so every later read leaves its field as it was too.
    void take_number(int& field);
    void take_number(double& field);

private:
    // Skips white space and line ends; false (the reader failed) when no
    // text is left to read a number from.
    bool at_number();
    // The characters of a number with its sign, as far as they go (digits,
    // and for a double the point and the exponent).
    std::string number_text(bool with_fraction);

    std::string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
};
