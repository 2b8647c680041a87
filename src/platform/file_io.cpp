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
#include <vector>

std::string host_path(const std::string& game_path) {
    std::string path = game_path;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool can_open_for_reading(const std::string& game_path) {
    std::FILE* f = std::fopen(host_path(game_path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::optional<std::string> read_whole_file(const std::string& game_path, std::size_t max_bytes) {
    const int fd = ::open(host_path(game_path).c_str(), O_RDONLY | O_CLOEXEC);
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

// Opens the target's own temporary file, one fixed name per target, so a save
// cut short (power loss, a kill) leaves at most that one file, which the next
// save takes over. The lock keeps two running games from writing it at once;
// the name is checked to still be the locked file (a finished save renames it).
// Returns -1 when it cannot be had: not a plain file of our own, or busy.
int open_temporary(const std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1) {
            ::close(fd);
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
    return -1;
}

}  // namespace

bool write_file_atomically(const std::string& game_path, const std::string& content) {
    // A link is saved through: the new file replaces the file it names.
    const auto target = resolve_links(host_path(game_path));
    if (!target || target->empty()) return false;
    Keep keep;
    struct stat old {};
    if (::stat(target->c_str(), &old) == 0) {
        // Only a plain file the player may write is replaced; anything else
        // stays as it is and the caller's values stay in memory.
        if (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
            return false;
        }
        keep = {static_cast<mode_t>(old.st_mode & 0777), true, old.st_uid, old.st_gid};
    } else if (errno == ENOENT) {
        keep.mode = new_file_mode();
    } else {
        return false;
    }

    const std::string temp = *target + ".glomix-tmp";
    const int fd = open_temporary(temp);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, 0) == 0;
    if (ok && keep.replacing) {
        // Best effort: only root may hand a file to another owner; failing
        // both, the file is this process's own.
        [[maybe_unused]] const bool handed = ::fchown(fd, keep.owner, keep.group) == 0 ||
                                             ::fchown(fd, static_cast<uid_t>(-1), keep.group) == 0;
    }
    ok = ok && ::fchmod(fd, keep.mode) == 0;
    ok = ok && write_all(fd, content) && ::fsync(fd) == 0;
    ok = ok && std::rename(temp.c_str(), target->c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());  // still ours: the lock is held until the close
    ::close(fd);
    return ok;
}
