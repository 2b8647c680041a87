#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game/falling_pair.h"
#include "game/name_code.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

// One key as the play loop hands it over: last_key set, then the check.
void feed(int key) {
    last_key = key;
    check_name_code();
}

void feed_text(const std::string& text) {
    for (char c : text) feed(static_cast<unsigned char>(c));
}

class NameCode : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        open_test_window();
        media_test::record(true);
    }
    void TearDown() override { media_test::record(false); }

    TempDir dir;
};

// Each of the seventeen names, typed in a game, switches the mode on with its
// last character, and not before.
TEST_F(NameCode, EachOfTheSeventeenNamesSwitchesTheModeOn) {
    const std::string names[] = {
        "kolmerand",   "tesvorin",    "pilodaruve", "fomap",      "rudekast",   "sibelvor",
        "tormelikasp", "fendalupori", "lobeskaro",  "meristokal", "verdanipol", "kapilorbeth",
        "tirm5748",    "hobu",        "pelo",       "mintek",     "kalo58"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        reset_globals();
        feed_text(name.substr(0, name.size() - 1));
        EXPECT_FALSE(board.hidden_mode);
        feed(static_cast<unsigned char>(name.back()));
        EXPECT_TRUE(board.hidden_mode);
    }
}

struct CodeCase {
    const char* name;
    std::vector<int> keys;
    std::string typed_after;
    bool hidden;
};

TEST_F(NameCode, CollectsCharactersAndMatchesOnlyAWholeCode) {
    auto text = [](const std::string& s) { return std::vector<int>(s.begin(), s.end()); };
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string twenty_four(24, 'q');
    const CodeCase cases[] = {
        {"an arrow then a code", join({key_left}, text("kolmerand")), "kolmerand", true},
        {"a code with digits", text("tirm5748"), "tirm5748", true},
        {"upper case is collected but never matches", text("KOLMERAND"), "KOLMERAND", false},
        {"a character before the code spoils it", text("xkolmerand"), "xkolmerand", false},
        {"a translated Space empties the code", join(text("xx"), join({key_down}, text("hobu"))),
         "hobu", true},
        {"a translated Escape empties the code", join(text("pe"), join({key_escape}, text("pelo"))),
         "pelo", true},
        {"a sign below zero empties the code", join(text("hob/"), text("mintek")), "mintek", true},
        {"the tilde is collected", text("~fomap"), "~fomap", false},
        {"a character beyond ASCII is any other key: it empties the code",
         join(text("kolmer"), join({key_typed_gbk + 0xA8A6}, text("and"))), "and", false},
        {"a 25th character empties the code and is dropped",
         join(text(twenty_four), text("zkalo58")), "kalo58", true},
        {"a code as part of a longer word", text("kalo589"), "kalo589", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_globals();
        for (int k : c.keys) feed(k);
        EXPECT_EQ(typed_code, c.typed_after);
        EXPECT_EQ(board.hidden_mode, c.hidden);
    }
}

TEST_F(NameCode, SwitchesOnAtTheLastLetterWithSoundBoundsAndFlash) {
    settings.merge_count = 3;
    board.stage = 4;
    feed(key_up);
    feed_text("kolmeran");
    EXPECT_FALSE(board.hidden_mode);
    EXPECT_TRUE(media_test::take_recorded().empty());
    EXPECT_EQ(settings.merge_count_min, 2);
    EXPECT_EQ(settings.merge_count_max, 5);

    std::int64_t frames_before = kit_test::frames_shown();
    feed('d');
    EXPECT_TRUE(board.hidden_mode);
    EXPECT_EQ(settings.merge_count_min, 1);
    EXPECT_EQ(settings.merge_count_max, 50);
    EXPECT_EQ(settings.merge_count, 3) << "only the bounds open up";
    auto commands = media_test::take_recorded();
    EXPECT_EQ(count_of(commands, "open sound\\gameover.mp3 alias snd1"), 1);
    EXPECT_EQ(kit_test::frames_shown() - frames_before, 50) << "five rounds of ten frames";
    // The last drawing leaves both boxes black with their text in the stage's colour.
    EXPECT_TRUE(box_shows(0.4, 0.5, 0.9, 0.6, level_colors[4]));
    EXPECT_TRUE(box_shows(0.4, 0.5, 0.9, 0.6, 0x000000));
    EXPECT_FALSE(box_shows(0.4, 0.5, 0.9, 0.6, level_colors[11]));
}

TEST_F(NameCode, ASecondCodeInTheSameGameDoesNothing) {
    feed_text("hobu");
    ASSERT_TRUE(board.hidden_mode);
    settings.merge_count_max = 7;  // a later options change the second code must leave alone
    media_test::take_recorded();
    std::int64_t frames_before = kit_test::frames_shown();

    feed(key_right);
    feed_text("pelo");
    EXPECT_EQ(typed_code, "pelo");
    EXPECT_TRUE(media_test::take_recorded().empty());
    EXPECT_EQ(kit_test::frames_shown(), frames_before);
    EXPECT_EQ(settings.merge_count_max, 7);

    // The next game (the play screen switches the mode off at its end) matches again.
    board.hidden_mode = false;
    feed(key_right);
    feed_text("pelo");
    EXPECT_TRUE(board.hidden_mode);
}

TEST_F(NameCode, HiddenPairsRepeatTheFirstLevelAndStillDrawTwice) {
    const std::uint32_t seed = 2024;
    board.max_level = 10;
    kit_test::seed_random(seed);
    int first = random_level();
    int second = random_level();
    int after_pair = gfx_random(1 << 30);

    // Pick a seed whose two draws differ, so an equal pair shows the hidden rule.
    ASSERT_NE(first, second) << "choose another seed";
    kit_test::seed_random(seed);
    board.hidden_mode = true;
    spawn_pair();
    EXPECT_EQ(board.cells[6][3], first);
    EXPECT_EQ(board.cells[7][3], first);
    EXPECT_EQ(gfx_random(1 << 30), after_pair) << "the second draw is still made";
}

}  // namespace
