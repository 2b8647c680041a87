// File helpers shared by every module that reads or writes the game's files.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The game writes its paths with backslashes ("lg\zh_cn.lg"); this maps them to
// the host's separator. The one place where that happens.
std::string host_path(const std::string& game_path);

// A host path from the root: a relative one joined to the working folder.
// Empty for an empty path, or when the working folder cannot be told.
std::string absolute_host_path(const std::string& host);

// Whether the file is there to be read: a plain file that can be opened for
// reading. Anything else (a FIFO, a device, a folder) counts as missing, and
// looking never blocks.
bool can_open_for_reading(const std::string& game_path);

// Opens a plain file for reading (a game path), or gives -1: missing, not
// readable, or not a plain file (a FIFO, a device, a folder), which is never
// opened at all. The open never blocks. Every data file is opened here.
int open_data_file(const std::string& game_path);

// The bytes of a plain file, at most max_bytes of them (of a longer file only
// its head); nothing when the file is missing, cannot be read or is not a plain
// file. Opening never blocks and reading ends at the bound, so a FIFO or a
// device costs nothing.
std::optional<std::string> read_whole_file(const std::string& game_path,
                                           std::size_t max_bytes = 64u << 20);

// The one bounded reader: at most `limit` + 1 bytes of an open file from where
// it stands, so a caller that refuses longer files can tell them apart.
std::string read_up_to(int fd, std::size_t limit);

// What became of a save: saved, or the reason it was not, as the system words
// it ("Permission denied", "No space left on device").
struct SaveResult {
    bool saved = true;
    std::string reason;
};

// Writes content to a temporary file in the same folder, flushes it to disk and
// renames it over the target, so a crash or a full disk never leaves a
// half-written file; a failed save leaves the old file.
// The player's file is respected: one the player may not write is left alone,
// and so is anything but a plain file; the new file keeps the old one's
// permissions (a new one gets the umask's); a symbolic link is saved through,
// replacing the file it names. The temporary file has one fixed name per
// target ("<name>.glomix-tmp"), so saves cut short leave at most that one file,
// which the next save takes over; when that name cannot be used (another
// user's file, a folder, a FIFO, a link), the player's own
// "<name>.glomix-tmp-<uid>" is, and failing that a new name of the save's own.
// Only in a folder the player cannot write, where no temporary file can be
// made, a file the player may write is written in place instead: room for the
// new text is claimed first, so a full disk leaves the old file whole.
// Every save takes its folder's lock first (the lock file ".glomix-lock" in
// it; the folder itself where that cannot be made), waiting up to about 2 s
// for another game's save; without the lock nothing is written.
SaveResult write_file_atomically(const std::string& game_path, const std::string& content);

// The same for a save that changes the file as it is on disk rather than
// replacing it: under the lock of the file's folder, which every save of a
// running game takes, `update` is given the file as it is now (its first
// max_bytes; nothing when there is no file) and returns the text to write. So
// two games saving into one folder each apply their own change to what the
// other wrote. A file that is there but cannot be read is not saved.
using FileUpdate = std::function<std::string(const std::optional<std::string>& current)>;
SaveResult update_file(const std::string& game_path, std::size_t max_bytes, const FileUpdate& update);

// The lock file every save takes in the folder it saves into.
inline constexpr const char* lock_file_name = ".glomix-lock";

// Called about every 10 ms while a save waits for a folder's lock, so the
// game's window answers meanwhile (the close box, a window uncovered). None
// by default; the game sets it once its window is open.
void set_lock_wait_service(void (*serve)());

// Saves made while one lives take each folder's lock once and keep it until
// it ends, so saves that go together (both files at the end of a game) wait
// for a busy folder once, not once each. Within one, nested ones change
// nothing.
class SavesTogether {
public:
    SavesTogether();
    ~SavesTogether();
    SavesTogether(const SavesTogether&) = delete;
    SavesTogether& operator=(const SavesTogether&) = delete;

private:
    bool outermost_ = false;
};

// Whether a file of this path (its links followed) would lie outside the
// working directory and the folders below it: reached through "..", an
// absolute path or a link. A path into a folder that does not exist is not
// outside (nothing can be written there anyway).
bool outside_working_folder(const std::string& game_path);
