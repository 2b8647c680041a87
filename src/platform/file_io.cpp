#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

std::string host_path(const std::string& game_path) {
    std::string path = game_path;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

namespace {

// Opens a plain file for reading, or gives -1 with errno set. What is not a
// plain file is not opened at all (opening a device can do things), and the
// open never blocks (a FIFO put there since the look would).
int open_plain_file(const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace

int open_data_file(const std::string& game_path) { return open_plain_file(host_path(game_path)); }

bool can_open_for_reading(const std::string& game_path) {
    const int fd = open_data_file(game_path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::string> read_whole_file(const std::string& game_path, std::size_t max_bytes) {
    const int fd = open_data_file(game_path);
    if (fd < 0) return std::nullopt;
    std::string text = read_up_to(fd, max_bytes);
    ::close(fd);
    if (text.size() > max_bytes) text.resize(max_bytes);
    return text;
}

std::string read_up_to(int fd, std::size_t limit) {
    // A plain file says how long it is, which saves growing the buffer.
    struct stat st {};
    const std::size_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    std::string bytes(std::min(size, limit) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

namespace {

bool write_all(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder part of a path, with its slash ("" for a bare name).
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// Follows the path's final symbolic links to the file they name (which need
// not exist yet). Nothing for a loop or an unreadable link.
std::optional<std::string> resolve_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
        std::string link(text.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folder_of(path) + link;
    }
    return std::nullopt;
}

// What the new file takes over from the one it replaces: its permission bits
// and, where the system allows, its owner and group. A new file gets the
// permissions the player's umask gives any new file.
struct Keep {
    mode_t mode = 0;
    bool replacing = false;
    uid_t owner = 0;
    gid_t group = 0;
};

// The umask can only be read by setting it; it is put back at once, and the
// game's other threads (sound, window events) create no files.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Opens a temporary file of the target's for writing. Its name is fixed (per
// target, or per target and user), so a save cut short (power loss, a kill)
// leaves at most that one file, which the next save takes over. The lock keeps two running games
// from writing it at once; the name is checked to still be the locked file (a
// finished save renames it). Returns -1 with errno set when it cannot be had:
// not a plain file of the player's own (EPERM), or busy (EWOULDBLOCK).
int open_temporary(const std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1 ||
            held.st_uid != ::geteuid()) {
            ::close(fd);
            errno = EPERM;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            ::usleep(10000);
            continue;
        }
        struct stat named {};
        if (::lstat(temp.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            return fd;
        }
        ::close(fd);
    }
    errno = EWOULDBLOCK;
    return -1;
}

SaveResult failed(int error) { return {false, std::error_code(error, std::generic_category()).message()}; }

// Holds the lock of a folder while it lives. Every save of a running game
// takes it around its read and its write, so games saving into one folder take
// turns. A folder that cannot be locked (unreadable, or on a file system
// without such locks) is saved into without; one whose lock another game holds
// for seconds (stopped in the middle of a save) is busy.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK) break;  // no locks here: go on without
            ::usleep(10000);
            if (attempt == 199) busy_ = true;
        }
        ::close(fd_);
        fd_ = -1;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// The new text written over the old file itself, for a folder where no
// temporary file can be made. The room the new text needs beyond the old one is
// claimed before a byte of the old text is overwritten, so a full disk fails
// with the old file whole; a crash in the middle of the write is what this
// cannot guard against.
SaveResult write_in_place(const std::string& target, const std::string& content) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    struct stat st {};
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(st.st_mode)) error = EINVAL;
    const off_t old_size = st.st_size;
    const off_t new_size = static_cast<off_t>(content.size());
    if (error == 0 && new_size > old_size) {
        error = ::posix_fallocate(fd, old_size, new_size - old_size);
        if (error != 0) {
            // What a claim that failed half-way added goes again.
            [[maybe_unused]] const bool undone = ::ftruncate(fd, old_size) == 0;
        }
    }
    if (error == 0 && (::lseek(fd, 0, SEEK_SET) != 0 || !write_all(fd, content) ||
                       ::ftruncate(fd, new_size) != 0 || ::fsync(fd) != 0)) {
        error = errno;
    }
    ::close(fd);
    return error == 0 ? SaveResult{} : failed(error);
}

// The text written to a temporary file and renamed over the target; in a
// folder where no temporary file can be made, over an existing target in place.
SaveResult replace_file(const std::string& target, const std::string& content, const Keep& keep) {
    std::string temp = target + ".glomix-tmp";
    int fd = open_temporary(temp);
    if (fd < 0 && errno == EPERM) {
        // The shared name is another user's leftover: the player's own name.
        temp += '-';
        temp += std::to_string(::geteuid());
        fd = open_temporary(temp);
    }
    if (fd < 0) {
        // A folder the player may not write: the file the player may write is
        // written in place rather than not at all.
        const int error = errno;
        return keep.replacing && error == EACCES ? write_in_place(target, content) : failed(error);
    }
    int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    if (error == 0 && keep.replacing) {
        // Best effort: only root may hand a file to another owner; failing
        // both, the file is this process's own.
        [[maybe_unused]] const bool handed = ::fchown(fd, keep.owner, keep.group) == 0 ||
                                             ::fchown(fd, static_cast<uid_t>(-1), keep.group) == 0;
    }
    if (error == 0 && ::fchmod(fd, keep.mode) != 0) error = errno;
    if (error == 0 && (!write_all(fd, content) || ::fsync(fd) != 0)) error = errno;
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());  // still ours: the lock is held until the close
    ::close(fd);
    return error == 0 ? SaveResult{} : failed(error);
}

// One save: under the folder's lock, the target checked, read when `read_limit`
// asks for it, and replaced by what `update` makes of it.
SaveResult save_file(const std::string& game_path, std::optional<std::size_t> read_limit, const FileUpdate& update) {
    // A link is saved through: the new file replaces the file it names.
    const auto target = resolve_links(host_path(game_path));
    if (!target) return failed(ELOOP);
    if (target->empty()) return failed(ENOENT);
    const FolderLock lock(folder_of(*target));
    if (lock.busy()) return {false, "another game is saving in this folder"};

    Keep keep;
    struct stat old {};
    if (::stat(target->c_str(), &old) == 0) {
        // Only a plain file the player may write is replaced; anything else
        // stays as it is and the caller's values stay in memory.
        if (S_ISDIR(old.st_mode)) return failed(EISDIR);
        if (!S_ISREG(old.st_mode)) return {false, "not a plain file"};
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return failed(errno);
        keep = {static_cast<mode_t>(old.st_mode & 0777), true, old.st_uid, old.st_gid};
    } else if (errno == ENOENT) {
        keep.mode = new_file_mode();
    } else {
        return failed(errno);
    }

    std::optional<std::string> current;
    if (read_limit && keep.replacing) {
        const int fd = open_plain_file(*target);
        if (fd < 0) return failed(errno);  // what is there cannot be kept: nothing is written
        current = read_up_to(fd, *read_limit);
        ::close(fd);
        if (current->size() > *read_limit) current->resize(*read_limit);
    }
    return replace_file(*target, update(current), keep);
}

}  // namespace

SaveResult write_file_atomically(const std::string& game_path, const std::string& content) {
    return save_file(game_path, std::nullopt, [&content](const std::optional<std::string>&) { return content; });
}

SaveResult update_file(const std::string& game_path, std::size_t max_bytes, const FileUpdate& update) {
    return save_file(game_path, max_bytes, update);
}

bool outside_working_folder(const std::string& game_path) {
    const auto target = resolve_links(host_path(game_path));
    if (!target) return true;  // a loop of links leads nowhere to write
    if (target->empty()) return false;
    const std::string folder = folder_of(*target);
    char* real_folder = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    char* here = ::realpath(".", nullptr);
    bool outside = false;
    if (real_folder && here) {
        const std::string f = real_folder;
        const std::string h = here;
        outside = !(h == "/" || f == h || f.rfind(h + "/", 0) == 0);
    }
    std::free(real_folder);
    std::free(here);
    return outside;
}
