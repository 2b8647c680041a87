// Saves as a player sees them: run as an ordinary user (root writes anything,
// so as root each case drops to nobody in a child process), in a folder that
// user owns.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/file_io.h"
#include "records/high_scores.h"
#include "settings/settings.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process as an ordinary user, with the working folder
// handed to that user, and returns what the body reported ("" when all held).
std::string as_player(const TempDir& dir, const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(out[0]);
        std::string report;
        if (::getuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
                ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0) {
                report = "cannot become nobody";
            }
        }
        try {
            if (report.empty()) report = body();
        } catch (const std::exception& e) {
            report += e.what();
        }
        if (!report.empty() && ::write(out[1], report.data(), report.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child did not finish)";
    return report;
}

// Collects failed checks as text; the child reports them to the parent.
struct Checks {
    std::ostringstream failures;
    template <typename A, typename B>
    void equal(const A& got, const B& want, const std::string& what) {
        if (!(got == want)) failures << what << ": got " << got << ", want " << want << "\n";
    }
    void holds(bool condition, const std::string& what) {
        if (!condition) failures << what << "\n";
    }
    std::string report() const { return failures.str(); }
};

std::string content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& content, mode_t mode) {
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

// Permission bits in octal, as a player reads them.
std::string octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

std::string mode_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "none";
    return octal(st.st_mode & 07777);
}

std::string names(const std::set<std::string>& set) {
    std::string text;
    for (const auto& n : set) text += n + " ";
    return text;
}

// The caches of pictures and sounds know a file by its path from the root,
// as std::filesystem::absolute gives it (which this replaced); an empty path
// has none.
TEST(FilePaths, AbsoluteHostPathJoinsTheWorkingFolder) {
    TempDir dir;
    for (const char* path : {"image/menu.bmp", "a", "./x/../y", "/etc/passwd", "/", "sound//down.mp3"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(absolute_host_path(path), std::filesystem::absolute(path).string());
    }
    EXPECT_EQ(absolute_host_path(""), "");
}

TEST(Save, AFileThePlayerCannotWriteIsLeftAsItIs) {
    TempDir dir;
    const std::string report = as_player(dir, [] {
        Checks check;
        for (mode_t mode : {0444, 0400, 0000}) {
            const std::string label = "mode " + octal(mode);
            put("glomix.ini", "old", mode);
            check.holds(!write_file_atomically("glomix.ini", "new").saved, label + ": the save claims success");
            check.equal(content_of("glomix.ini"), mode & 0400 ? "old" : "", label + ": content");
            check.equal(mode_of("glomix.ini"), octal(mode), label + ": mode");
            check.equal(names(listing(".")), std::string("glomix.ini "), label + ": folder");
            ::unlink("glomix.ini");
        }
        // Through a caller: the table stays in memory, the file as it was.
        put("highscore.db", "0\r\n", 0444);
        high_scores.count = 1;
        high_scores.entries[1] = {"kept", 5, 2, 3};
        save_high_scores();
        check.equal(content_of("highscore.db"), "0\r\n", "high score file");
        check.equal(high_scores.count, 1, "entries in memory");
        check.equal(high_scores.entries[1].name, "kept", "name in memory");
        return check.report();
    });
    EXPECT_EQ(report, "");
}

TEST(Save, KeepsTheOldPermissionsAndGivesANewFileTheUmasksOnes) {
    TempDir dir;
    const std::string report = as_player(dir, [] {
        Checks check;
        for (mode_t mode : {0600, 0640, 0664, 0604}) {
            const std::string label = "old mode " + octal(mode);
            put("highscore.db", "old", mode);
            check.holds(write_file_atomically("highscore.db", "new").saved, label + ": save failed");
            check.equal(content_of("highscore.db"), "new", label + ": content");
            check.equal(mode_of("highscore.db"), octal(mode), label + ": mode");
            ::unlink("highscore.db");
        }
        for (mode_t mask : {022, 077, 002}) {
            const std::string label = "umask " + octal(mask);
            ::umask(mask);
            check.holds(write_file_atomically("highscore.db", "new").saved, label + ": save failed");
            check.equal(mode_of("highscore.db"), octal(0666 & ~mask), label + ": mode");
            ::unlink("highscore.db");
        }
        return check.report();
    });
    EXPECT_EQ(report, "");
}

struct LinkCase {
    const char* label;
    const char* link_text;  // what glomix.ini points at
    const char* target;     // the file that must receive the save
    bool target_exists;
};

TEST(Save, ASymlinkedFileIsSavedThroughTheLink) {
    const LinkCase cases[] = {
        {"relative link into a folder", "real/glomix.ini", "real/glomix.ini", true},
        {"link to a link", "second.ini", "real/glomix.ini", true},
        {"dangling link: the target is created", "real/fresh.ini", "real/fresh.ini", false},
        {"link that climbs out and back", "../" /* + folder name, below */, "real/glomix.ini", true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string report = as_player(dir, [&] {
            Checks check;
            fs::create_directory("real");
            if (c.target_exists) put(c.target, "old", 0640);
            std::string link_text = c.link_text;
            if (link_text == "../") link_text += fs::current_path().filename().string() + "/real/glomix.ini";
            fs::create_symlink("real/glomix.ini", "second.ini");
            fs::create_symlink(link_text, "glomix.ini");
            const auto before = listing(".");

            check.holds(write_file_atomically("glomix.ini", "new").saved, "save failed");
            check.holds(fs::is_symlink("glomix.ini"), "the link was replaced");
            std::error_code no_link;
            check.equal(fs::read_symlink("glomix.ini", no_link).string(), link_text, "link text");
            check.equal(content_of(c.target), "new", "target content");
            if (c.target_exists) check.equal(mode_of(c.target), std::string("0640"), "target mode");
            auto after = listing(".");
            after.erase(c.target);
            auto expected = before;
            expected.erase(c.target);
            check.equal(names(after), names(expected), "files besides the target");
            return check.report();
        });
        EXPECT_EQ(report, "");
    }
}

struct InPlaceCase {
    const char* label;
    const char* old_text;
    const char* new_text;
    bool through_link;  // glomix.ini links to real/glomix.ini, the folder that cannot be written
};

// No temporary file can be made in a folder the player cannot write: a file
// there that the player may write is written in place, and nothing else
// appears in the folder.
TEST(Save, AWritableFileInAFolderThePlayerCannotWriteIsWrittenInPlace) {
    const InPlaceCase cases[] = {
        {"longer text", "old", "the new text", false},
        {"shorter text", "the old text", "new", false},
        {"through a link", "old", "new", true},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string report = as_player(dir, [&] {
            Checks check;
            const std::string file = c.through_link ? "real/glomix.ini" : "glomix.ini";
            const std::string folder = c.through_link ? "real" : ".";
            if (c.through_link) {
                fs::create_directory("real");
                fs::create_symlink("real/glomix.ini", "glomix.ini");
            }
            put(file, c.old_text, 0640);
            const auto before = listing(".");
            ::chmod(folder.c_str(), 0555);
            const SaveResult result = write_file_atomically("glomix.ini", c.new_text);
            ::chmod(folder.c_str(), 0755);
            check.holds(result.saved, "not saved: " + result.reason);
            check.equal(content_of(file), std::string(c.new_text), "content");
            check.equal(mode_of(file), std::string("0640"), "mode");
            check.equal(names(listing(".")), names(before), "folder");
            return check.report();
        });
        EXPECT_EQ(report, "");
    }
}

struct RefusedCase {
    const char* label;
    std::function<void()> make;  // what stands at glomix.ini (in a folder of its own)
    const char* reason;
};

// A save that cannot be done leaves what was there and says why, as the system
// words it; none of them waits (a FIFO with no writer would block a reader).
TEST(Save, AFailedSaveLeavesWhatWasThereAndSaysWhy) {
    const RefusedCase cases[] = {
        {"a file the player may not write", [] { put("glomix.ini", "old", 0444); }, "Permission denied"},
        {"a folder", [] { fs::create_directory("glomix.ini"); }, "Is a directory"},
        {"a FIFO", [] { ::mkfifo("glomix.ini", 0644); }, "not a plain file"},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "glomix.ini"); }, "not a plain file"},
        {"no such folder", [] { fs::create_symlink("gone/glomix.ini", "glomix.ini"); }, "No such file or directory"},
        {"no file in a folder the player may not write", [] { ::chmod(".", 0555); }, "Permission denied"},
        {"a file the player may write but not read, to be updated",
         [] { put("glomix.ini", "old", 0200); }, "Permission denied"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string report = as_player(dir, [&] {
            Checks check;
            c.make();
            const auto before = listing(".");
            const SaveResult result =
                update_file("glomix.ini", 100, [](const std::optional<std::string>&) { return "new"; });
            check.holds(!result.saved, "the save claims success");
            check.equal(result.reason, std::string(c.reason), "reason");
            ::chmod(".", 0755);
            check.equal(names(listing(".")), names(before), "folder");
            std::error_code is_file;
            if (fs::is_regular_file("glomix.ini", is_file)) {
                ::chmod("glomix.ini", 0600);
                check.equal(content_of("glomix.ini"), std::string("old"), "content");
            }
            return check.report();
        });
        EXPECT_EQ(report, "");
    }
}

// A disk that takes no more (here: a file size limit, which fails the same
// writes a full disk does) leaves the old file whole, in place as well.
TEST(Save, ASaveTheDiskCannotHoldLeavesTheOldFileWhole) {
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "through a temporary file");
        TempDir dir;
        const std::string report = as_player(dir, [in_place] {
            Checks check;
            put("glomix.ini", "old", 0644);
            if (in_place) ::chmod(".", 0555);
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit tiny{8, 8};
            ::setrlimit(RLIMIT_FSIZE, &tiny);
            const SaveResult result = write_file_atomically("glomix.ini", std::string(4096, 'x'));
            ::chmod(".", 0755);
            check.holds(!result.saved, "the save claims success");
            check.equal(result.reason, std::string("File too large"), "reason");
            check.equal(content_of("glomix.ini"), std::string("old"), "content");
            check.equal(names(listing(".")), std::string("glomix.ini "), "folder");
            return check.report();
        });
        EXPECT_EQ(report, "");
    }
}

// What lies at a path, links not followed: its kind, and a file's owner, mode
// and text or a link's target.
std::string what_lies_at(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
    return "file of " + std::to_string(st.st_uid) + " " + octal(st.st_mode & 0777) + " " + content_of(path);
}

struct Leftover {
    const char* label;
    bool needs_root;                                  // to leave a file of another user
    std::function<void(const std::string&)> make;     // at the given temporary name
};

ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whatever lies at the temporary name (and at the player's own one), the save
// goes through a new temporary file and a rename, so the old file is never
// written over in place, and the leftover stays as it was.
TEST(Save, ALeftoverAtTheTemporaryNameNeverBlocksTheSave) {
    const auto file_of_root = [](mode_t mode) {
        return [mode](const std::string& name) { put(name, "root's", mode); };
    };
    const Leftover leftovers[] = {
        {"another user's private file", true, file_of_root(0600)},
        {"another user's readable file", true, file_of_root(0644)},
        {"another user's writable file", true, file_of_root(0666)},
        {"a folder", false, [](const std::string& name) { fs::create_directory(name); }},
        {"a FIFO", false, [](const std::string& name) { ::mkfifo(name.c_str(), 0666); }},
        {"a link", false, [](const std::string& name) { fs::create_symlink("elsewhere", name); }},
        {"a link to the file itself", false, [](const std::string& name) { fs::create_symlink("highscore.db", name); }},
    };
    const bool as_root = ::getuid() == 0;
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_TRUE(nobody);
    const std::string temp = "highscore.db.glomix-tmp";
    const std::string own_temp = temp + "-" + std::to_string(as_root ? nobody->pw_uid : ::getuid());
    for (const Leftover& leftover : leftovers) {
        if (leftover.needs_root && !as_root) continue;
        for (const bool both_names : {false, true}) {
            for (const bool existing : {false, true}) {
                SCOPED_TRACE(std::string(leftover.label) + (both_names ? ", at both names" : "") +
                             (existing ? ", over an existing file" : ", no file yet"));
                TempDir dir;
                leftover.make(temp);
                if (both_names) leftover.make(own_temp);
                const std::string before = what_lies_at(temp) + " / " + what_lies_at(own_temp);
                const std::string report = as_player(dir, [&] {
                    Checks check;
                    if (existing) put("highscore.db", "old", 0644);
                    // Twice: the second save replaces the first one's file.
                    for (const std::string text : {"new", "newer"}) {
                        const bool replacing = existing || text == "newer";
                        const ino_t old_inode = inode_of("highscore.db");
                        const SaveResult result = write_file_atomically("highscore.db", text);
                        check.holds(result.saved, "not saved: " + result.reason);
                        check.equal(content_of("highscore.db"), text, "content");
                        check.holds(!replacing || inode_of("highscore.db") != old_inode, text + ": written in place");
                    }
                    std::string expected = "highscore.db " + temp + " ";
                    if (both_names) expected += own_temp + " ";
                    check.equal(names(listing(".")), expected, "folder");
                    return check.report();
                });
                EXPECT_EQ(report, "");
                EXPECT_EQ(what_lies_at(temp) + " / " + what_lies_at(own_temp), before) << "the leftovers";
            }
        }
    }
}

// Games saving into one folder at once each apply their change to the file as
// the others left it: two processes appending a line each time lose none,
// also in a folder the player may write but not read (where no lock could be
// taken on the folder itself).
TEST(Save, UpdatesFromTwoProcessesAtOnceLoseNothing) {
    constexpr int rounds = 100;
    for (const mode_t folder_mode : {0755, 0333}) {
        SCOPED_TRACE("folder " + octal(folder_mode));
        TempDir dir;
        const std::string report = as_player(dir, [&] {
            Checks check;
            ::chmod(".", folder_mode);
            pid_t children[2];
            for (int c = 0; c < 2; ++c) {
                children[c] = ::fork();
                if (children[c] == 0) {
                    bool all = true;
                    for (int i = 0; i < rounds; ++i) {
                        all = update_file("highscore.db", 1 << 20, [c](const std::optional<std::string>& now) {
                                  return now.value_or("") + std::to_string(c) + "\n";
                              }).saved && all;
                    }
                    ::_exit(all ? 0 : 1);
                }
            }
            for (pid_t child : children) {
                int status = 0;
                ::waitpid(child, &status, 0);
                check.holds(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a save failed");
            }
            ::chmod(".", 0755);
            const std::string text = content_of("highscore.db");
            check.equal(std::count(text.begin(), text.end(), '0'), rounds, "lines of the first process");
            check.equal(std::count(text.begin(), text.end(), '1'), rounds, "lines of the second process");
            return check.report();
        });
        EXPECT_EQ(report, "");
    }
}

// Saves that go together wait for a busy folder once: the second finds the
// folder busy without waiting again. While a save waits, the window is served.
TEST(Save, SavesTogetherWaitForABusyFolderOnce) {
    TempDir dir;
    static int served = 0;
    set_lock_wait_service([] { ++served; });
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lock_file_name, O_RDWR | O_CREAT, 0644);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        [[maybe_unused]] const ssize_t told = ::write(ready[1], locked ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    {
        const SavesTogether together;
        EXPECT_EQ(write_file_atomically("highscore.db", "a").reason, "another game is saving in this folder");
        const int served_in_first = served;
        EXPECT_GT(served_in_first, 0) << "the window was not served while the save waited";
        EXPECT_FALSE(write_file_atomically("glomix.ini", "b").saved);
        EXPECT_EQ(served, served_in_first) << "the second save waited again";
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    set_lock_wait_service(nullptr);
    // Once the lock is free, saves go through again.
    EXPECT_TRUE(write_file_atomically("highscore.db", "a").saved);
    EXPECT_FALSE(dir.exists("glomix.ini"));
    ::close(ready[0]);
    ::close(ready[1]);
}

// A save killed between making its temporary file and renaming it: the child
// may write only a few bytes, and the signal for a larger write ends it at once.
void interrupted_save(const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, [](int) { ::_exit(9); });
        const rlimit tiny{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        write_file_atomically(file, std::string(4096, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST(Save, InterruptedSavesLeaveNoLitterThatPilesUp) {
    TempDir dir;
    const std::string report = as_player(dir, [] {
        Checks check;
        put("glomix.ini", "old", 0644);
        // Files of the player's that look like temporary names stay untouched.
        put("glomix.ini.backup", "mine", 0644);
        put("glomix.ini.Zx12Ab", "mine too", 0644);
        for (int i = 0; i < 30; ++i) interrupted_save("glomix.ini");
        check.equal(content_of("glomix.ini"), "old", "after the interrupted saves");
        const auto littered = listing(".");
        check.holds(littered.size() <= 4, "litter after 30 interrupted saves: " + names(littered));

        check.holds(write_file_atomically("glomix.ini", "new").saved, "the next save failed");
        check.equal(content_of("glomix.ini"), "new", "after the next save");
        check.equal(names(listing(".")), std::string("glomix.ini glomix.ini.Zx12Ab glomix.ini.backup "),
                    "folder after the next save");
        check.equal(content_of("glomix.ini.backup"), "mine", "player's file");
        check.equal(content_of("glomix.ini.Zx12Ab"), "mine too", "player's other file");
        return check.report();
    });
    EXPECT_EQ(report, "");
}

}  // namespace
