// File helpers shared by every module that reads or writes the game's files.
#pragma once

#include <istream>
#include <optional>
#include <string>

// The game writes its paths with backslashes ("lg\zh_cn.lg"); this maps them to
// the host's separator. The one place where that happens.
std::string host_path(const std::string& game_path);

// Whether the file can be opened for reading.
bool can_open_for_reading(const std::string& game_path);

// The whole file, or nothing when it cannot be opened. Reads at most max_bytes.
std::optional<std::string> read_whole_file(const std::string& game_path,
                                           std::size_t max_bytes = 64u << 20);

// Writes content to a temporary file in the same folder, flushes it to disk and
// renames it over the target, so a crash or a full disk never leaves a
// half-written file. Returns false (and leaves the old file) when any step fails.
// The player's file is respected: one the player may not write is left alone;
// the new file keeps the old one's permissions (a new one gets the umask's);
// a symbolic link is saved through, replacing the file it names. The temporary
// file has one fixed name per target ("<name>.glomix-tmp"), so saves cut short
// leave at most that one file, which the next save takes over.
bool write_file_atomically(const std::string& game_path, const std::string& content);

// How every data file is loaded: a file that cannot be opened for reading is
// written from the values in memory, and nothing is read; otherwise it is read.
inline void load_or_write(const std::string& game_path, void (*read)(), void (*write)()) {
    if (can_open_for_reading(game_path)) {
        read();
    } else {
        write();
    }
}

// The data files are line-oriented text: one value a line, each line ending in
// CR LF. A reader that runs out of data leaves the remaining texts empty and
// the remaining numbers as they were.
inline constexpr const char* line_end = "\r\n";

// One text line up to the line feed, which is consumed; a carriage return
// right before it belongs to the line end. Empty once the stream has failed.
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
