#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

std::string host_path(const std::string& game_path) {
    std::string path = game_path;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string absolute_host_path(const std::string& host) {
    if (host.empty()) return {};
    if (host.front() == '/') return host;
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder) return {};
    std::string path = folder.get();
    if (path.empty() || path.back() != '/') path += '/';
    return path + host;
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

// Opens a temporary file of the target's by a fixed name, so a save cut short
// (power loss, a kill) leaves at most that one file, which the next save takes
// over. Only a plain file of the player's own that no other save holds is
// used; -1 for anything else.
int open_fixed_temporary(const std::string& temp) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat held {};
    bool usable = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1 &&
                  held.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Still the file the name gives (a save that finished meanwhile renamed it).
    struct stat named {};
    usable = usable && ::lstat(temp.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
             named.st_ino == held.st_ino;
    if (usable) return fd;
    ::close(fd);
    return -1;
}

// Opens the temporary file a save writes before renaming it over `target`,
// and names it in `temp`: "<target>.glomix-tmp", else the player's own
// "<target>.glomix-tmp-<uid>" (the first may be left by a game run as root),
// else, when neither can be used for any reason (another user's file, a
// folder, a FIFO, a link), a new file of a name no file has. So a leftover
// never blocks a save. -1 with errno when no file can be made (EACCES: a
// folder the player cannot write).
int open_temporary(const std::string& target, std::string& temp) {
    for (const std::string& name : {target + ".glomix-tmp", target + ".glomix-tmp-" + std::to_string(::geteuid())}) {
        const int fd = open_fixed_temporary(name);
        if (fd >= 0) {
            temp = name;
            return fd;
        }
    }
    std::string unique = target + ".glomix-tmp-XXXXXX";
    const int fd = ::mkostemp(unique.data(), O_CLOEXEC);
    if (fd >= 0) temp = unique;
    return fd;
}

SaveResult failed(int error) { return {false, std::error_code(error, std::generic_category()).message()}; }

void (*serve_while_waiting)() = nullptr;

// Opens what a folder's lock is taken on: the lock file in it (made when
// missing: a folder the player can write but not read has one too), else, in
// a folder the player cannot write, the folder itself. -1 with errno when
// neither can be opened.
int open_lock(const std::string& folder) {
    const std::string path = folder + lock_file_name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// Holds the lock of a folder while it lives. Every save of a running game
// takes it around its read and its write, so games saving into one folder take
// turns. Another game holds it only for the moment of its save, so one held
// for about 2 s belongs to a game stopped in the middle of a save: the folder
// is busy. Meanwhile the window is served (set_lock_wait_service).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        fd_ = open_lock(folder);
        if (fd_ < 0) {
            // A folder that is not there needs no lock: nothing can be saved in it.
            const bool missing = errno == ENOENT || errno == ENOTDIR;
            result_ = missing ? failed(errno) : SaveResult{false, "cannot lock its folder: " + failed(errno).reason};
            return;
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) {
                result_ = {false, "cannot lock its folder: " + failed(errno).reason};
            } else if (std::chrono::steady_clock::now() >= give_up) {
                result_ = {false, "another game is saving in this folder"};
            } else {
                if (serve_while_waiting) serve_while_waiting();
                ::usleep(10000);
                continue;
            }
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Held, or why not.
    const SaveResult& result() const { return result_; }

private:
    int fd_ = -1;
    SaveResult result_;
};

// The locks kept while a SavesTogether lives, by folder (device and inode).
std::map<std::pair<dev_t, ino_t>, std::shared_ptr<FolderLock>>* kept_locks = nullptr;

std::shared_ptr<FolderLock> lock_folder(const std::string& folder) {
    struct stat st {};
    if (!kept_locks || ::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) {
        return std::make_shared<FolderLock>(folder);
    }
    std::shared_ptr<FolderLock>& kept = (*kept_locks)[{st.st_dev, st.st_ino}];
    if (!kept) kept = std::make_shared<FolderLock>(folder);
    return kept;
}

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
    std::string temp;
    const int fd = open_temporary(target, temp);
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
    const std::shared_ptr<FolderLock> lock = lock_folder(folder_of(*target));
    if (!lock->result().saved) return lock->result();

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

void set_lock_wait_service(void (*serve)()) { serve_while_waiting = serve; }

SavesTogether::SavesTogether() {
    if (!kept_locks) {
        kept_locks = new std::map<std::pair<dev_t, ino_t>, std::shared_ptr<FolderLock>>;
        outermost_ = true;
    }
}

SavesTogether::~SavesTogether() {
    if (!outermost_) return;
    delete kept_locks;
    kept_locks = nullptr;
}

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
