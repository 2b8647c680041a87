/*
 * Pins the text form of the settings file, how it is read back, and what a save does to a file
 * that has changed in the meantime. Values go from the global settings through format_volume and
 * save_settings to the file, and return through load_settings or parse_settings, whose results are
 * checked field by field. TextReader is run side by side with a standard input stream. Tests that
 * touch the disk reset the globals and make a TempDir before they load or save, and compare whole
 * files byte for byte, line ends included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "settings/data_file.h"
#include "settings/settings.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

struct VolumeCase {
    double value;
    const char* text;
};

// Six significant digits, with an exponent of at least three digits. Ten steps of 0.1 down from
// 1.0 do not reach zero in binary but leave about 1.38778e-16, hence that odd text. The notation
// changes between 0.0001 and 0.00001 at the small end, and once a seventh digit is needed at the
// large end.
TEST(SettingsFormat, VolumesInGeneralNotationWithThreeDigitExponent) {
    double ten_steps_down = 1.0;
    for (int i = 0; i < 10; ++i) ten_steps_down -= 0.1;
    const VolumeCase cases[] = {
        {1.0, "1"},        {0.0, "0"},           {0.7000000000000001, "0.7"},
        {0.5, "0.5"},      {ten_steps_down, "1.38778e-016"}, {0.0001, "0.0001"},
        {0.00001, "1e-005"}, {123456.0, "123456"}, {1234567.0, "1.23457e+006"},
        {-0.25, "-0.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_volume(c.value), c.text) << c.value;
}

// With no file in the folder, loading writes one. The lines are, in order: language file, player
// name, merge count, width, height, music volume, sound volume, speed.
TEST(SettingsFile, FreshFileHoldsTheEightDefaultLines) {
    reset_globals();
    TempDir dir;
    load_settings();
    EXPECT_EQ(dir.read("glomix.ini"), "lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n");
}

struct ParseCase {
    const char* name;
    const char* text;
    const char* language_file;
    const char* player_name;
    int merge_count, width, height;
    double music, sound;
    int speed;
};

// The first two lines are taken as text, and then six numbers parted by any white space. The first
// number that cannot be read ends the reading, and it and the fields after it keep their defaults.
// With "5x" on line three, the merge count becomes 5, the width fails at the x, and the 500 on the
// next line is never used. The name's limit counts characters, not bytes: 24 two-byte characters,
// 48 bytes, stay whole.
TEST(SettingsFile, ReadingRules) {
    const ParseCase cases[] = {
        {"crlf", "lg\\x.lg\r\nbob smith\r\n4\r\n500\r\n600\r\n0.5\r\n0.25\r\n7\r\n",
         "lg\\x.lg", "bob smith", 4, 500, 600, 0.5, 0.25, 7},
        {"bare lf", "a\nb\n4\n500\n600\n0.5\n0.25\n7\n", "a", "b", 4, 500, 600, 0.5, 0.25, 7},
        {"numbers on one line", "a\nb\n4 500 600 0.5 0.25 7\n", "a", "b", 4, 500, 600, 0.5, 0.25, 7},
        {"word on line four", "a\nb\n4\nwide\n600\n0.5\n0.25\n7\n", "a", "b", 4, 400, 400, 1.0, 1.0, 3},
        {"empty file: the default language file", "", "lg\\zh_cn.lg", "", 3, 400, 400, 1.0, 1.0, 3},
        {"empty first line", "\nb\n", "lg\\zh_cn.lg", "b", 3, 400, 400, 1.0, 1.0, 3},
        {"a name cut to 24 characters", "a\nabcdefghijklmnopqrstuvwxyz\n", "a", "abcdefghijklmnopqrstuvwx", 3, 400, 400,
         1.0, 1.0, 3},
        {"24 Chinese characters kept whole", "a\n" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7"
         "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7"
         "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "zz\n", "a",
         "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5"
         "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7" "\xcd\xf5" "\xd0\xa1"
         "\xc3\xf7" "\xcd\xf5" "\xd0\xa1" "\xc3\xf7", 3, 400, 400, 1.0, 1.0, 3},
        {"a lone lead byte at the end of the name left out", "a\nbob\xcd\n", "a", "bob", 3, 400, 400, 1.0, 1.0, 3},
        {"tiny volume", "a\nb\n3\n400\n400\n1.38778e-016\n1\n3\n", "a", "b", 3, 400, 400, 1.38778e-16, 1.0, 3},
        {"merge count nine kept", "a\nb\n9\n400\n400\n1\n1\n3\n", "a", "b", 9, 400, 400, 1.0, 1.0, 3},
        {"overflowing number stops reading", "a\nb\n3\n99999999999\n500\n1\n1\n3\n", "a", "b", 3, 400, 400, 1.0, 1.0, 3},
        {"number runs into text", "a\nb\n5x\n500\n", "a", "b", 5, 400, 400, 1.0, 1.0, 3},
        {"extra values ignored", "a\nb\n3 400 400 1 1 3 77 88\n", "a", "b", 3, 400, 400, 1.0, 1.0, 3},
    };
    for (const auto& c : cases) {
        // Parsing leaves unread fields alone, so each case must start from the defaults it expects
        // to find there.
        settings = Settings{};
        parse_settings(c.text);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings.language_file, c.language_file);
        EXPECT_EQ(settings.player_name, c.player_name);
        EXPECT_EQ(settings.merge_count, c.merge_count);
        EXPECT_EQ(settings.width, c.width);
        EXPECT_EQ(settings.height, c.height);
        EXPECT_DOUBLE_EQ(settings.music_volume, c.music);
        EXPECT_DOUBLE_EQ(settings.sound_volume, c.sound);
        EXPECT_EQ(settings.speed, c.speed);
    }
}

// The data files' reader reads as a C++ input stream in the classic locale
// reads (std::getline, operator>> into int and double), which it replaces:
// the same values, and the same reads failing, for texts of every kind the
// files may hold.
TEST(DataFileReader, ReadsAsTheClassicStreamDid) {
    // Each text is read as a settings file is: two lines, then numbers in
    // this order, then a line again.
    const std::vector<char> kinds = {'l', 'l', 'i', 'i', 'i', 'd', 'd', 'i', 'l'};
    // Limits of int on both sides, signs, and numbers that break off midway. Some read differently
    // by type: "1.5" is one double, but as an int it gives 1 and leaves ".5", on which the next
    // int read fails.
    const std::string numbers[] = {
        "0", "7", "+7", "-7", "-0", "00012", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "99999999999", "+", "-", "+-5", "- 5", "0x10", "12abc", "1.5", "1.", ".5", "-.5", ".", "1.2.3",
        "1e5", "1E5", "1e+5", "1e-5", "1e", "1e+", "1ex", "1e5.5", "1e5e3", ".e5", "e5", "1e400", "-1e400",
        "1e-400", "1.38778e-016", "inf", "nan", "0.25 ", "\t\v\f 3", "\r\n4", "word", "",
    };
    // The last text is built with its length, 6, because it holds a zero character at which a
    // plain literal would be cut off.
    std::vector<std::string> texts = {"", "\n", "\r\n", "a", "a\r\nb", "a\nb\n", "\r", "a\rb\r\n",
                                      std::string("a\0b\nc\n", 6)};
    // Puts each number in several places: as the first int and second double with CRLF ends, as
    // the second int and first double on a single line, at the very end of the text, and as both
    // doubles after three good ints, so that no earlier int read stops short in it.
    for (const std::string& n : numbers) {
        texts.push_back("x\r\ny\r\n" + n + "\r\n5\r\n6\r\n0.5\r\n" + n + "\r\n3\r\ntail\r\n");
        texts.push_back("x\ny\n1 " + n + " 2 " + n + " 0.5 9 last");
        texts.push_back("x\ny\n" + n);
        texts.push_back("x\ny\n1 2 3 " + n + " " + n + " 4\nend");  // read as doubles first
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        std::istringstream stream(text);
        // Keeps the program's global locale, with its own decimal sign or digit grouping, out of
        // the comparison.
        stream.imbue(std::locale::classic());
        TextReader reader(text);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            SCOPED_TRACE(i);
            if (kinds[i] == 'l') {
                std::string line;
                std::getline(stream, line);
                // std::getline leaves the carriage return of a CRLF end in the line, while
                // take_line drops it. After a failed read the stream gives no more text, so the
                // line stays empty and the reader must return an empty one too.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                EXPECT_EQ(reader.take_line(), line);
            } else if (kinds[i] == 'i') {
                // The stream reads into a separate value because a failed >> may still store
                // something, such as the largest int on overflow. expected then keeps -12345, and
                // got must be left untouched in the same way.
                int expected = -12345, got = -12345, value = 0;
                if (stream >> value) expected = value;
                reader.take_number(got);
                EXPECT_EQ(got, expected);
            } else {
                double expected = -12.5, got = -12.5, value = 0;
                if (stream >> value) expected = value;
                reader.take_number(got);
                // Plain equality takes -0.0 and 0.0 as the same, so the sign is compared on its
                // own for texts like "-0".
                EXPECT_EQ(std::signbit(got), std::signbit(expected));
                EXPECT_EQ(got, expected);
            }
            // A failed read counts as the end even when characters remain: after "word" has failed
            // as a number, at_end must be true.
            EXPECT_EQ(reader.at_end(), stream.fail() || stream.peek() == std::char_traits<char>::eof());
        }
    }
}

// The spaces around the name must survive, and so must a merge count of 12. The volume returns
// only to the six digits written, so it is compared within 1e-21 and not exactly.
TEST(SettingsFile, RoundTripKeepsNameWithSpacesAndTinyVolume) {
    reset_globals();
    TempDir dir;
    settings.player_name = "  two words ";
    settings.music_volume = 1.0;
    for (int i = 0; i < 10; ++i) settings.music_volume -= 0.1;
    settings.merge_count = 12;
    save_settings();
    // Wipes the values in memory, so that what is checked below can only have come from the file.
    settings = Settings{};
    load_settings();
    EXPECT_EQ(settings.player_name, "  two words ");
    EXPECT_EQ(settings.merge_count, 12);
    EXPECT_NEAR(settings.music_volume, 1.38778e-16, 1e-21);
}

// A file that exists but is empty is not a missing one: the defaults apply in memory and the file
// stays empty.
TEST(SettingsFile, ExistingFileIsNeverRewrittenWhileLoading) {
    reset_globals();
    TempDir dir;
    dir.write("glomix.ini", "");
    load_settings();
    EXPECT_EQ(dir.read("glomix.ini"), "");
    EXPECT_EQ(settings.language_file, "lg\\zh_cn.lg");
}

TEST(SettingsFile, FailedSaveLeavesOldFileWholeAndSaysWhy) {
    reset_globals();
    TempDir dir;
    dir.write("glomix.ini", "old\r\n");
    settings.config_file = "missing-folder\\glomix.ini";
    const SaveResult result = save_settings();
    settings.config_file = "glomix.ini";
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.reason, "No such file or directory");
    EXPECT_EQ(dir.read("glomix.ini"), "old\r\n");
}

// Builds the whole file text with only the name, music volume and speed open. The music is passed
// as text so that it can be compared as written.
std::string ini(const std::string& name, const std::string& music, int speed) {
    return "lg\\zh_cn.lg\r\n" + name + "\r\n3\r\n400\r\n400\r\n" + music + "\r\n1\r\n" +
           std::to_string(speed) + "\r\n";
}

// Another game running in the same folder saves between this game's load and
// its saves: each save of this game puts only the fields it changed since it
// last read or saved them over the file as it is now.
TEST(SettingsFile, ASaveKeepsWhatAnotherGameSavedMeanwhile) {
    reset_globals();
    TempDir dir;
    dir.write("glomix.ini", ini("guest", "1", 3));
    load_settings();

    dir.write("glomix.ini", ini("alice", "1", 7));  // the other game: a name and the speed
    settings.music_volume = 0.5;                    // this game: the music
    EXPECT_TRUE(save_settings().saved);
    EXPECT_EQ(dir.read("glomix.ini"), ini("alice", "0.5", 7));
    // Speed is 3 here and 7 in the file, yet the save left the 7 alone: 3 is what this game last
    // read, so it does not count as a change.
    EXPECT_EQ(settings.speed, 3) << "the other game's values are not taken into this one";

    // Nothing changed since: the other game's later values stay as they are.
    dir.write("glomix.ini", ini("bob", "0.2", 7));
    EXPECT_TRUE(save_settings().saved);
    // The music is still 0.5 here, but the last save wrote that value, so it is no longer a change
    // and the file's 0.2 stays.
    EXPECT_EQ(dir.read("glomix.ini"), ini("bob", "0.2", 7));

    // A change a failed save could not write is written by the next save.
    fs::rename(dir.path() + "/glomix.ini", dir.path() + "/aside");
    // A folder under the file's name makes the next save fail. That save must leave nothing inside
    // it, since fs::remove takes only an empty folder.
    fs::create_directory(dir.path() + "/glomix.ini");
    settings.player_name = "carol";
    EXPECT_FALSE(save_settings().saved);
    fs::remove(dir.path() + "/glomix.ini");
    fs::rename(dir.path() + "/aside", dir.path() + "/glomix.ini");
    dir.write("glomix.ini", ini("bob", "0.2", 9));
    EXPECT_TRUE(save_settings().saved);
    // The name still counts as changed because the failed save did not record it as saved. It goes
    // over bob, while the music 0.2 and the speed 9 come from the file.
    EXPECT_EQ(dir.read("glomix.ini"), ini("carol", "0.2", 9));
}

}  // namespace
