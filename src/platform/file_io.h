// File helpers shared by every module that reads or writes the game's files.
#pragma once

#include <optional>
#include <string>

// The game writes its paths with backslashes ("lg\zh_cn.lg"); this maps them to
// the host's separator. The one place where that happens.
std::string host_path(const std::string& game_path);

// Whether the file can be opened for reading.
bool can_open_for_reading(const std::string& game_path);

// The whole file, or nothing when it cannot be opened. Reads at most max_bytes:
// of a longer file only its head.
std::optional<std::string> read_whole_file(const std::string& game_path,
                                           std::size_t max_bytes = 64u << 20);

// The one bounded reader: at most `limit` + 1 bytes of an open file from where
// it stands, so a caller that refuses longer files can tell them apart.
std::string read_up_to(int fd, std::size_t limit);

// Writes content to a temporary file in the same folder, flushes it to disk and
// renames it over the target, so a crash or a full disk never leaves a
// half-written file. Returns false (and leaves the old file) when any step fails.
// The player's file is respected: one the player may not write is left alone;
// the new file keeps the old one's permissions (a new one gets the umask's);
// a symbolic link is saved through, replacing the file it names. The temporary
// file has one fixed name per target ("<name>.glomix-tmp"), so saves cut short
// leave at most that one file, which the next save takes over.
bool write_file_atomically(const std::string& game_path, const std::string& content);
