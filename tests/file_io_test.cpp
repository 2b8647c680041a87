// Saves as a player sees them: run as an ordinary user (root writes anything,
// so as root each case drops to nobody in a child process), in a folder that
// user owns.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Everything in the folder and below, links not followed.
std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        names.insert(item.path().lexically_relative(folder).string());
    }
    return names;
}

std::string names(const std::set<std::string>& set) {
    std::string text;
    for (const auto& n : set) text += n + " ";
    return text;
}

TEST(Save, AFileThePlayerCannotWriteIsLeftAsItIs) {
    TempDir dir;
    const std::string report = as_player(dir, [] {
        Checks check;
        for (mode_t mode : {0444, 0400, 0000}) {
            const std::string label = "mode " + octal(mode);
            put("glomix.ini", "old", mode);
            check.holds(!write_file_atomically("glomix.ini", "new"), label + ": the save claims success");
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
            check.holds(write_file_atomically("highscore.db", "new"), label + ": save failed");
            check.equal(content_of("highscore.db"), "new", label + ": content");
            check.equal(mode_of("highscore.db"), octal(mode), label + ": mode");
            ::unlink("highscore.db");
        }
        for (mode_t mask : {022, 077, 002}) {
            const std::string label = "umask " + octal(mask);
            ::umask(mask);
            check.holds(write_file_atomically("highscore.db", "new"), label + ": save failed");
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

            check.holds(write_file_atomically("glomix.ini", "new"), "save failed");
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

TEST(Save, ALinkToAFileThePlayerCannotWriteLeavesBoth) {
    TempDir dir;
    const std::string report = as_player(dir, [] {
        Checks check;
        fs::create_directory("real");
        put("real/glomix.ini", "old", 0644);
        ::chmod("real", 0555);  // no temporary file can be made beside the target
        fs::create_symlink("real/glomix.ini", "glomix.ini");
        check.holds(!write_file_atomically("glomix.ini", "new"), "the save claims success");
        check.holds(fs::is_symlink("glomix.ini"), "the link was replaced");
        check.equal(content_of("real/glomix.ini"), "old", "target content");
        check.equal(names(listing(".")), std::string("glomix.ini real real/glomix.ini "), "folder");
        ::chmod("real", 0755);
        return check.report();
    });
    EXPECT_EQ(report, "");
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

        check.holds(write_file_atomically("glomix.ini", "new"), "the next save failed");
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
