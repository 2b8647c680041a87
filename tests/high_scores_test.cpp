#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/board.h"
#include "records/high_scores.h"
#include "settings/settings.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

bool same_entry(const HighScoreEntry& a, const HighScoreEntry& b) {
    return a.name == b.name && a.score == b.score && a.stage == b.stage &&
           a.merge_count == b.merge_count;
}

std::string describe(const HighScoreEntry& e) {
    return "{\"" + e.name + "\", " + std::to_string(e.score) + ", " + std::to_string(e.stage) +
           ", " + std::to_string(e.merge_count) + "}";
}

// Puts n entries into the table, entry p named "p<p>" with score `score(p)`.
template <typename ScoreOf>
void fill_table(int n, ScoreOf score) {
    high_scores.count = n;
    for (int p = 1; p <= n; ++p) {
        high_scores.entries[p] = {"p" + std::to_string(p), score(p), p % 12, 3};
    }
}

std::string numbered_file(int count, int entries) {
    std::string text = std::to_string(count) + "\r\n";
    for (int p = 1; p <= entries; ++p) {
        text += "p" + std::to_string(p) + "\r\n" + std::to_string(p) + "\r\n1\r\n3\r\n";
    }
    return text;
}

struct Spot {
    int position;
    HighScoreEntry entry;
};

struct ReadCase {
    const char* label;
    bool file_exists;
    std::string text;
    int count;
    std::vector<Spot> spots;  // positions checked; every slot above count must be empty
};

// Entry by entry: an entry is a name line and three lines of one whole number
// each. The count line is not trusted; the table holds the entries present.
TEST(HighScoreFile, ReadingTakesTheFileEntryByEntry) {
    const HighScoreEntry empty{};
    const ReadCase cases[] = {
        {"missing file", false, "", 0, {}},
        {"empty file", true, "", 0, {}},
        {"zero", true, "0", 0, {}},
        {"one entry", true, "1\r\nguest\r\n125\r\n3\r\n3\r\n", 1, {{1, {"guest", 125, 3, 3}}}},
        {"name with inner spaces", true, "1\r\n  bob  the builder \r\n7\r\n2\r\n4\r\n", 1,
         {{1, {"  bob  the builder ", 7, 2, 4}}}},
        {"empty name", true, "2\r\n\r\n5\r\n1\r\n3\r\nzed\r\n4\r\n2\r\n5\r\n", 2,
         {{1, {"", 5, 1, 3}}, {2, {"zed", 4, 2, 5}}}},
        {"count 3, two entries", true, "3\r\na\r\n10\r\n2\r\n3\r\nb\r\n9\r\n1\r\n4\r\n", 2,
         {{1, {"a", 10, 2, 3}}, {2, {"b", 9, 1, 4}}}},
        {"count 1, two entries", true, "1\r\na\r\n10\r\n2\r\n3\r\nb\r\n9\r\n1\r\n4\r\n", 2,
         {{1, {"a", 10, 2, 3}}, {2, {"b", 9, 1, 4}}}},
        {"text instead of count", true, "many\r\na\r\n10\r\n2\r\n3\r\n", 1, {{1, {"a", 10, 2, 3}}}},
        {"count 5000", true, numbered_file(5000, 5000), 999,
         {{1, {"p1", 1, 1, 3}}, {999, {"p999", 999, 1, 3}}}},
        {"bare LF", true, "2\na\n1\n2\n3\nb c\n4\n5\n6\n", 2,
         {{1, {"a", 1, 2, 3}}, {2, {"b c", 4, 5, 6}}}},
        {"numbers with blanks and a plus sign", true, "1\r\nn\r\n 7\r\n+8 \r\n\t-9\r\n", 1,
         {{1, {"n", 7, 8, -9}}}},
        {"numbers sharing a line make no entry", true, "1\r\nn\r\n7 8 9\r\n", 0, {}},
        {"a word for a score costs only its entry", true,
         "2\r\na\r\nlots\r\n2\r\n3\r\nb\r\n9\r\n1\r\n4\r\n", 1, {{1, {"b", 9, 1, 4}}}},
        {"a stage running into text costs only its entry", true,
         "2\r\na\r\n5\r\n2x\r\n3\r\nb\r\n9\r\n1\r\n4\r\n", 1, {{1, {"b", 9, 1, 4}}}},
        {"whole last entry without line end", true, "1\r\nlast\r\n1\r\n2\r\n3", 1, {{1, {"last", 1, 2, 3}}}},
        {"name without numbers", true, "1\r\nlast", 0, {}},
        {"count line ends the file", true, "2\r\n", 0, {}},
        {"lone CR inside a name stays", true, "1\r\na\rb\r\n1\r\n1\r\n1\r\n", 1,
         {{1, {"a\rb", 1, 1, 1}}}},
        {"a long name cut to 24 characters", true, "1\r\n" + std::string(30, 'x') + "\r\n1\r\n1\r\n1\r\n", 1,
         {{1, {std::string(24, 'x'), 1, 1, 1}}}},
        {"a lone lead byte left out", true, "1\r\nab\xC4\r\n1\r\n1\r\n1\r\n", 1, {{1, {"ab", 1, 1, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reset_globals();
        TempDir dir;
        // Whatever the table held before, reading replaces it.
        fill_table(high_score_capacity, [](int p) { return 1000 + p; });
        if (c.file_exists) dir.write("highscore.db", c.text);
        read_high_scores();
        EXPECT_EQ(high_scores.count, c.count);
        for (const auto& spot : c.spots) {
            EXPECT_TRUE(same_entry(high_scores.entries[spot.position], spot.entry))
                << "position " << spot.position << " is "
                << describe(high_scores.entries[spot.position]);
        }
        for (int p = c.count + 1; p <= high_score_capacity; ++p) {
            ASSERT_TRUE(same_entry(high_scores.entries[p], empty)) << "slot " << p;
        }
    }
}

// The entries of a file as the game must write it: a count line that matches
// them, then four lines an entry, every line ending in CR LF.
std::vector<HighScoreEntry> strict_entries(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at byte " << at;
            return {};
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    if (lines.empty() || (lines.size() - 1) % 4 != 0) {
        ADD_FAILURE() << lines.size() << " lines: not a count and whole entries";
        return {};
    }
    EXPECT_EQ(lines[0], std::to_string((lines.size() - 1) / 4)) << "the count line";
    std::vector<HighScoreEntry> entries;
    for (std::size_t at = 1; at < lines.size(); at += 4) {
        entries.push_back({lines[at], std::stoi(lines[at + 1]), std::stoi(lines[at + 2]), std::stoi(lines[at + 3])});
    }
    return entries;
}

struct DamageCase {
    const char* label;
    std::string text;
};

// One damaged entry (or count) costs at most that entry: after the file is
// read, a game added and the table saved, every other entry is there in its
// order, the new game after them, and no blank entry was made up.
TEST(HighScoreFile, DamageCostsOnlyTheDamagedEntry) {
    const std::string first = "first\r\n900\r\n2\r\n3\r\n";
    const std::string later = "second\r\n800\r\n3\r\n3\r\nthird\r\n700\r\n4\r\n3\r\n";
    const auto file = [&](const std::string& count, const std::string& damaged) {
        return count + "\r\n" + first + damaged + later;
    };
    constexpr std::size_t bound = 1u << 20;  // what a start reads of the file
    // Exactly at the bound: a name long enough to fill it.
    std::string at_bound = file("4", "long\r\n600\r\n2\r\n3\r\n");
    at_bound.insert(at_bound.find("long") + 4, std::string(bound - at_bound.size(), 'n'));
    // Past the bound, which falls inside the score of a last entry: 123|456.
    std::string past_bound = file("5", "long\r\n600\r\n2\r\n3\r\n") + "last\r\n123456\r\n1\r\n3\r\n";
    past_bound.insert(past_bound.find("long") + 4, std::string(bound - past_bound.size() + 11, 'n'));
    ASSERT_EQ(past_bound.substr(bound - 3, 6), "123456");

    const DamageCase cases[] = {
        {"a word for a score", file("4", "broken\r\nabc\r\n2\r\n3\r\n")},
        {"a decimal score", file("4", "broken\r\n12.5\r\n2\r\n3\r\n")},
        {"a score beyond an int", file("4", "broken\r\n3000000000\r\n2\r\n3\r\n")},
        {"a bare LF in a name", file("4", "bro\nken\r\n500\r\n2\r\n3\r\n")},
        {"a lost line", file("4", "broken\r\n500\r\n2\r\n")},
        {"a count too big", file("999", "")},
        {"a huge count", file("1000000000000", "")},
        {"a negative count", file("-5", "")},
        {"a file at the read bound", at_bound},
        {"a file past the read bound", past_bound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reset_globals();
        TempDir dir;
        dir.write("highscore.db", c.text);
        load_high_scores();
        add_high_score("new", 50, 1);
        EXPECT_TRUE(save_high_scores().saved);
        const std::string written = dir.read("highscore.db");
        const std::vector<HighScoreEntry> saved = strict_entries(written);
        std::vector<std::string> names;
        for (const HighScoreEntry& entry : saved) {
            EXPECT_FALSE(entry.name.empty()) << "a blank entry was written";
            // What became of the damaged entry itself does not matter.
            if (entry.name.rfind("long", 0) == 0 || entry.name.rfind("bro", 0) == 0 || entry.name == "ken") continue;
            names.push_back(entry.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third", "new"}));
        if (!saved.empty()) {
            EXPECT_TRUE(same_entry(saved.front(), {"first", 900, 2, 3})) << describe(saved.front());
            EXPECT_TRUE(same_entry(saved.back(), {"new", 50, 1, 3})) << describe(saved.back());
        }
        EXPECT_LT(written.size(), bound) << "the next start would read it cut";
    }
}

TEST(HighScoreFile, AHugeDamagedFileIsReadOnlyUpToACap) {
    reset_globals();
    TempDir dir;
    const std::string long_name(8u << 20, 'x');
    dir.write("highscore.db", "2\r\na\r\n5\r\n1\r\n3\r\n" + long_name + "\r\n4\r\n1\r\n3\r\n");
    read_high_scores();
    // The entry the bound cuts is not taken for a whole one.
    ASSERT_EQ(high_scores.count, 1);
    EXPECT_EQ(high_scores.entries[1].name, "a");
}

TEST(HighScoreFile, SavingWritesCrLfLinesInTableOrder) {
    reset_globals();
    TempDir dir;
    save_high_scores();
    EXPECT_EQ(dir.read("highscore.db"), "0\r\n");

    add_high_score("guest", 125.9, 3);
    save_high_scores();
    EXPECT_EQ(dir.read("highscore.db"), "1\r\nguest\r\n125\r\n3\r\n3\r\n");

    settings.merge_count = 12;
    add_high_score("", -40, 0);
    save_high_scores();
    EXPECT_EQ(dir.read("highscore.db"), "2\r\nguest\r\n125\r\n3\r\n3\r\n\r\n-40\r\n0\r\n12\r\n");
}

TEST(HighScoreFile, SaveThenReadGivesTheSameTable) {
    reset_globals();
    TempDir dir;
    const std::vector<HighScoreEntry> table = {
        {"guest", 125, 3, 3},
        {"  two  spaces ", 0, 11, 5},
        {"", 7, 0, 2},
        {"\xC4\xE3\xBA\xC3", -12, 1, 4},  // GBK bytes pass through untouched
        {"5\x80 \x81\x40\xA7\xAA", 3, 2, 3},  // the one-byte euro sign, a trail byte like '@'
        {"max", std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 99},
    };
    high_scores.count = static_cast<int>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) high_scores.entries[i + 1] = table[i];
    save_high_scores();
    const std::string written = dir.read("highscore.db");

    reset_globals();
    read_high_scores();
    ASSERT_EQ(high_scores.count, static_cast<int>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_TRUE(same_entry(high_scores.entries[i + 1], table[i]))
            << describe(high_scores.entries[i + 1]);
    }
    save_high_scores();
    EXPECT_EQ(dir.read("highscore.db"), written);
}

TEST(HighScoreFile, LoadCreatesAMissingFileAndLeavesAnExistingOneAlone) {
    reset_globals();
    TempDir dir;
    load_high_scores();
    EXPECT_EQ(dir.read("highscore.db"), "0\r\n");
    EXPECT_EQ(high_scores.count, 0);

    // A damaged file is read, not rewritten: it stays until the next save.
    const std::string damaged = "3\nonly\n5\n1\n3\nbroken\n5\n";
    dir.write("highscore.db", damaged);
    load_high_scores();
    EXPECT_EQ(high_scores.count, 1);
    EXPECT_EQ(high_scores.entries[1].name, "only");
    EXPECT_EQ(dir.read("highscore.db"), damaged);
}

TEST(HighScoreFile, LoadWhereNoFileCanBeCreatedKeepsAnEmptyTable) {
    reset_globals();
    TempDir dir;
    settings.highscore_file = "no_such_folder\\highscore.db";
    load_high_scores();
    EXPECT_EQ(high_scores.count, 0);
    EXPECT_FALSE(dir.exists("no_such_folder"));
}

TEST(HighScoreFile, ASaveThatCannotCompleteLeavesTheOldFileWholeAndKeepsTheGames) {
    reset_globals();
    TempDir dir;
    // The save's temporary file takes a suffix, which pushes this name past the
    // file system's name limit: its creation fails even for root.
    settings.highscore_file = std::string(250, 'h');
    const std::string old = "1\r\nkept\r\n10\r\n2\r\n3\r\n";
    dir.write(settings.highscore_file, old);

    add_high_score("new", 99, 4);
    add_high_score("newer", 98, 4);
    const SaveResult result = save_high_scores();

    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.reason, "File name too long");
    EXPECT_EQ(dir.read(settings.highscore_file), old);
    // The table shows the file's games and this run's, which wait for a save.
    ASSERT_EQ(high_scores.count, 3);
    EXPECT_EQ(high_scores.entries[1].name, "kept");
    EXPECT_EQ(high_scores.entries[3].name, "newer");
    EXPECT_EQ(listing(dir.path()).size(), 1u) << "a temporary file was left behind";
    settings.highscore_file = "highscore.db";
    EXPECT_TRUE(save_high_scores().saved);
    EXPECT_EQ(dir.read("highscore.db"), "3\r\nkept\r\n10\r\n2\r\n3\r\nnew\r\n99\r\n4\r\n3\r\nnewer\r\n98\r\n4\r\n3\r\n");
}

struct AddCase {
    double score;
    int stored;
};

// Another game running in the same folder records games between this game's
// load and its saves: each save adds this game's new games to the file as it
// is now, and the table in memory becomes that file.
TEST(HighScoreFile, ASaveAddsThisGamesScoresToTheFileAsItIsNow) {
    reset_globals();
    TempDir dir;
    const std::string earlier = "earlier\r\n777\r\n1\r\n3\r\n";
    const std::string bob = "bob\r\n40\r\n2\r\n3\r\n";
    const std::string alice = "alice\r\n50\r\n2\r\n3\r\n";
    dir.write("highscore.db", "1\r\n" + earlier);
    load_high_scores();

    dir.write("highscore.db", "2\r\n" + earlier + bob);
    add_high_score("alice", 50.5, 2);
    EXPECT_TRUE(save_high_scores().saved);
    EXPECT_EQ(dir.read("highscore.db"), "3\r\n" + earlier + bob + alice);
    ASSERT_EQ(high_scores.count, 3);
    EXPECT_EQ(high_scores.entries[2].name, "bob");

    // A game a failed save could not write is written by the next save.
    fs::rename(dir.path() + "/highscore.db", dir.path() + "/aside");
    fs::create_directory(dir.path() + "/highscore.db");
    add_high_score("carol", 60, 2);
    EXPECT_FALSE(save_high_scores().saved);
    EXPECT_EQ(high_scores.entries[high_scores.count].name, "carol");
    fs::remove(dir.path() + "/highscore.db");
    fs::rename(dir.path() + "/aside", dir.path() + "/highscore.db");
    const std::string dave = "dave\r\n70\r\n3\r\n3\r\n";
    dir.write("highscore.db", "4\r\n" + earlier + bob + alice + dave);
    EXPECT_TRUE(save_high_scores().saved);
    EXPECT_EQ(dir.read("highscore.db"),
              "5\r\n" + earlier + bob + alice + dave + "carol\r\n60\r\n2\r\n3\r\n");
}

// While no other game has saved into the file since this game read it, a save
// writes the table as it stands in memory, as the high score screen's sort
// left it, with the new game last.
TEST(HighScoreFile, ASingleGamesSaveKeepsTheOrderTheScreenSortedItInto) {
    reset_globals();
    TempDir dir;
    const std::string low = "low\r\n10\r\n1\r\n3\r\n";
    const std::string high = "high\r\n30\r\n2\r\n3\r\n";
    const std::string mid = "mid\r\n20\r\n1\r\n3\r\n";
    dir.write("highscore.db", "2\r\n" + low + high);
    load_high_scores();
    sort_high_scores();
    add_high_score("mid", 20, 1);
    ASSERT_TRUE(save_high_scores().saved);
    EXPECT_EQ(dir.read("highscore.db"), "3\r\n" + high + low + mid);
    sort_high_scores();
    add_high_score("top", 40, 1);
    ASSERT_TRUE(save_high_scores().saved);
    EXPECT_EQ(dir.read("highscore.db"), "4\r\n" + high + mid + low + "top\r\n40\r\n1\r\n3\r\n");
}

TEST(HighScoreTable, AddingStoresTheGameLast) {
    const AddCase cases[] = {
        {125.9, 125},
        {0.4, 0},
        {-3.7, -3},
        {1e12, std::numeric_limits<int>::max()},
        {-1e12, std::numeric_limits<int>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        reset_globals();
        fill_table(2, [](int p) { return p; });
        board.score = c.score;
        board.stage = 7;
        settings.merge_count = 4;
        add_high_score("alice", board.score, board.stage);
        ASSERT_EQ(high_scores.count, 3);
        EXPECT_TRUE(same_entry(high_scores.entries[3], {"alice", c.stored, 7, 4}))
            << describe(high_scores.entries[3]);
        EXPECT_EQ(high_scores.entries[1].name, "p1");
        EXPECT_EQ(high_scores.entries[2].name, "p2");
    }
}

// A full table: scores 100 + p, except positions 10 and 500 which share the
// lowest score, 5.
class FullTable : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        fill_table(high_score_capacity, [](int p) { return p == 10 || p == 500 ? 5 : 100 + p; });
        settings.merge_count = 3;
        board.stage = 2;
    }
    void add(double score) {
        board.score = score;
        add_high_score("newcomer", board.score, board.stage);
    }
};

TEST_F(FullTable, AGameNoBetterThanTheLowestIsDropped) {
    for (double score : {4.0, 5.0, 5.9}) {
        SCOPED_TRACE(score);
        add(score);
        EXPECT_EQ(high_scores.count, high_score_capacity);
        EXPECT_EQ(high_scores.entries[500].name, "p500");
        EXPECT_EQ(high_scores.entries[999].name, "p999");
        EXPECT_EQ(high_scores.entries[0].name, "");
    }
}

TEST_F(FullTable, ABetterGameReplacesTheLowestRankedLastAndGoesLast) {
    add(6);
    EXPECT_EQ(high_scores.count, high_score_capacity);
    // Of the two lowest, p500 ranks below p10 (added later), so it goes.
    EXPECT_EQ(high_scores.entries[10].name, "p10");
    EXPECT_EQ(high_scores.entries[500].name, "p501");
    EXPECT_EQ(high_scores.entries[998].name, "p999");
    EXPECT_TRUE(same_entry(high_scores.entries[999], {"newcomer", 6, 2, 3}));

    add(7);  // now p10 is the only lowest
    EXPECT_EQ(high_scores.entries[10].name, "p11");
    EXPECT_EQ(high_scores.entries[998].name, "newcomer");
    EXPECT_EQ(high_scores.entries[999].score, 7);
}

TEST_F(FullTable, TheFileNeverHoldsMoreThanTheCapacity) {
    TempDir dir;
    add(1e6);
    save_high_scores();
    reset_globals();
    read_high_scores();
    EXPECT_EQ(high_scores.count, high_score_capacity);
    EXPECT_EQ(high_scores.entries[999].name, "newcomer");
    const std::string text = dir.read("highscore.db");
    EXPECT_EQ(text.substr(0, 5), "999\r\n");
    EXPECT_EQ(text.size() - text.rfind("newcomer"), std::string("newcomer\r\n1000000\r\n2\r\n3\r\n").size());
}

TEST(HighScoreTable, SortingIsDescendingAndKeepsEqualScoresInOrderOfAdding) {
    reset_globals();
    const std::vector<std::pair<const char*, int>> added = {
        {"a", 5}, {"b", 9}, {"c", 5}, {"d", 9}, {"e", 1}, {"f", 5}};
    for (const auto& [name, score] : added) {
        board.score = score;
        add_high_score(name, board.score, board.stage);
    }
    auto order = [] {
        std::string names;
        for (int p = 1; p <= high_scores.count; ++p) names += high_scores.entries[p].name;
        return names;
    };
    for (int pass = 0; pass < 3; ++pass) {
        sort_high_scores();
        EXPECT_EQ(order(), "bdacfe") << "after sort " << pass + 1;
    }
    board.score = 5;
    add_high_score("g", board.score, board.stage);
    board.score = 9;
    add_high_score("h", board.score, board.stage);
    sort_high_scores();
    sort_high_scores();
    EXPECT_EQ(order(), "bdhacfge");
    EXPECT_EQ(high_scores.entries[0].name, "");
}

}  // namespace
