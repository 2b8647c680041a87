#include <gtest/gtest.h>

#include <filesystem>

#include "records/language_file.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

const char* const built_in_file =
    "Arial\r\nGlomix\r\nGlomix - Menu\r\nPause\r\nPlay\r\nHighScore\r\nOption\r\nExit\r\n"
    "Glomix - Pause\r\nResume game\r\nReturn menu\r\nGlomix - Play\r\nYour name:\r\n"
    "Glomix - HighScore\r\nGlomix - Option\r\nGlomix\r\nWidth\r\nHeight\r\nMusic\r\n"
    "Sound\r\nSpeed\r\n";

std::string numbered_lines(int n, const char* end) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "t" + std::to_string(i) + end;
    return text;
}

TEST(LanguageFile, MissingFileIsWrittenFromBuiltInTexts) {
    reset_globals();
    TempDir dir;
    dir.write("lg\\keep", "");
    load_language_file();
    EXPECT_EQ(dir.read("lg\\zh_cn.lg"), built_in_file);
    EXPECT_EQ(ui_text.menu_play, "Play");
}

struct TemplateCase {
    const char* name;
    std::string language_file;  // as line 1 of glomix.ini names it
    const char* written;        // the template's place below the outer folder; "" for none
};

// The game runs in game/ inside an outer folder. A missing language file is
// written as the English template only where the path leads into the game's
// folder or below; a path out of it (climbing, absolute, through a link) is
// never written, and the built-in texts are used.
TEST(LanguageFile, TheTemplateIsWrittenOnlyInsideTheGameFolder) {
    TempDir outer;
    const TemplateCase cases[] = {
        {"a file in lg", "lg\\new.lg", "game/lg/new.lg"},
        {"a path that climbs back in", "lg\\..\\lg\\new.lg", "game/lg/new.lg"},
        {"beside the game's folder", "..\\x.lg", ""},
        {"two folders up from lg", "lg\\..\\..\\x.lg", ""},
        {"an absolute path", outer.path() + "/x.lg", ""},
        {"through a linked folder", "out\\x.lg", ""},
        {"a dangling link that leads out", "lg\\gone.lg", ""},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_globals();
        fs::remove_all(outer.path() + "/game");
        fs::remove_all(outer.path() + "/outside");
        fs::create_directories(outer.path() + "/game/lg");
        fs::create_directories(outer.path() + "/outside");
        fs::create_directory_symlink("../outside", outer.path() + "/game/out");
        fs::create_symlink("../../outside/gone.lg", outer.path() + "/game/lg/gone.lg");
        fs::current_path(outer.path() + "/game");
        const auto before = listing(outer.path());
        settings.language_file = c.language_file;
        const SaveResult result = load_language_file();
        auto added = listing(outer.path());
        for (const auto& name : before) added.erase(name);
        if (*c.written) {
            EXPECT_TRUE(result.saved) << result.reason;
            EXPECT_EQ(added, std::set<std::string>{c.written});
            EXPECT_EQ(outer.read(c.written), built_in_file);
        } else {
            EXPECT_FALSE(result.saved);
            EXPECT_EQ(result.reason, "outside the game's folder");
            EXPECT_TRUE(added.empty()) << *added.begin();
        }
        EXPECT_EQ(ui_text.menu_play, "Play");
        fs::current_path(outer.path());
    }
}

// Reading is not bound to the folder: a translation kept elsewhere is used.
TEST(LanguageFile, AFileOutsideTheGameFolderIsRead) {
    TempDir outer;
    reset_globals();
    outer.write("mine.lg", numbered_lines(21, "\r\n"));
    fs::create_directory(outer.path() + "/game");
    fs::current_path(outer.path() + "/game");
    settings.language_file = "..\\mine.lg";
    EXPECT_TRUE(load_language_file().saved);
    EXPECT_EQ(ui_text.label_speed, "t21");
    fs::current_path(outer.path());
}

TEST(LanguageFile, MissingFolderIsNotCreatedAndTextsStayBuiltIn) {
    reset_globals();
    TempDir dir;
    EXPECT_EQ(load_language_file().reason, "No such file or directory");
    EXPECT_FALSE(dir.exists("lg"));
    EXPECT_EQ(ui_text.label_width, "Width");
}

// The built-in label became "Width"; a template written before, with "Widht",
// is a language file like any other and keeps its own text.
TEST(LanguageFile, AnEarlierTemplateKeepsItsOwnWidthLabel) {
    reset_globals();
    TempDir dir;
    std::string earlier = built_in_file;
    earlier.replace(earlier.find("Width"), 5, "Widht");
    dir.write("lg\\zh_cn.lg", earlier);
    load_language_file();
    EXPECT_EQ(ui_text.label_width, "Widht");
    EXPECT_EQ(dir.read("lg\\zh_cn.lg"), earlier);
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string font_face, pause_resume, label_sound, label_speed;
    int missing;  // lines the file lacks
};

// The lines a file lacks keep their built-in English texts; lines it has, even
// empty ones, are its own.
TEST(LanguageFile, ReadingRules) {
    std::string resume = numbered_lines(21, "\r\n");
    resume.replace(resume.find("t10\r\n"), 5, "Resume game\r\n");
    const ReadCase cases[] = {
        {"crlf", numbered_lines(21, "\r\n"), "t1", "t10", "t20", "t21", 0},
        {"bare lf", numbered_lines(21, "\n"), "t1", "t10", "t20", "t21", 0},
        {"inner spaces kept", resume, "t1", "Resume game", "t20", "t21", 0},
        {"twenty lines", numbered_lines(20, "\r\n"), "t1", "t10", "t20", "Speed", 1},
        {"an empty last line", numbered_lines(20, "\r\n") + "\r\n", "t1", "t10", "t20", "", 0},
        {"last line without end", numbered_lines(20, "\r\n") + "t21", "t1", "t10", "t20", "t21", 0},
        {"twenty-five lines", numbered_lines(25, "\r\n"), "t1", "t10", "t20", "t21", 0},
        {"empty file", "", "Arial", "Resume game", "Sound", "Speed", 21},
        {"gbk bytes kept", "\xCB\xCE\xCC\xE5\r\n", "\xCB\xCE\xCC\xE5", "Resume game", "Sound", "Speed", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_globals();
        TempDir dir;
        dir.write("lg\\zh_cn.lg", c.file);
        load_language_file();
        EXPECT_EQ(ui_text.font_face, c.font_face);
        EXPECT_EQ(ui_text.pause_resume, c.pause_resume);
        EXPECT_EQ(ui_text.label_sound, c.label_sound);
        EXPECT_EQ(ui_text.label_speed, c.label_speed);
        EXPECT_EQ(language_lines_missing, c.missing);
        EXPECT_EQ(dir.read("lg\\zh_cn.lg"), c.file) << "a present file is never rewritten";
    }
}

TEST(LanguageFile, PathComesFromSettings) {
    reset_globals();
    TempDir dir;
    dir.write("lg\\other.lg", numbered_lines(21, "\r\n"));
    settings.language_file = "lg\\other.lg";
    load_language_file();
    EXPECT_EQ(ui_text.menu_caption, "t3");
    EXPECT_FALSE(dir.exists("lg\\zh_cn.lg"));
}

}  // namespace
