#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game/name_code.h"

namespace {

// Key codes as the play loop hands them over, after its translations.
constexpr int left_arrow = 293;
constexpr int down_arrow = 296;  // Space and Enter arrive as this
constexpr int escape = 27;       // and Backspace as this
constexpr int gbk_character = 0x10000 + 0xA8A6;  // a character beyond ASCII: é

// Feeds the keys in order; true when one of them switched the hidden mode on.
bool feed(Board& b, std::string& typed, const std::vector<int>& keys) {
    bool switched = false;
    for (int key : keys) switched |= rules::check_name_code(b, typed, key);
    return switched;
}

std::vector<int> text(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each of the seventeen names, typed in a game, switches the mode on with its
// last character, and not before.
TEST(NameCode, EachOfTheSeventeenNamesSwitchesTheModeOn) {
    const std::string names[] = {
        "kolmerand",   "tesvorin",    "pilodaruve", "fomap",      "rudekast",   "sibelvor",
        "tormelikasp", "fendalupori", "lobeskaro",  "meristokal", "verdanipol", "kapilorbeth",
        "tirm5748",    "hobu",        "pelo",       "mintek",     "kalo58"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Board b;
        std::string typed;
        EXPECT_FALSE(feed(b, typed, text(name.substr(0, name.size() - 1))));
        EXPECT_FALSE(b.hidden_mode);
        EXPECT_TRUE(feed(b, typed, {static_cast<unsigned char>(name.back())}));
        EXPECT_TRUE(b.hidden_mode);
    }
}

struct CodeCase {
    const char* name;
    std::vector<int> keys;
    std::string typed_after;
    bool hidden;
};

TEST(NameCode, CollectsCharactersAndMatchesOnlyAWholeCode) {
    const std::string twenty_four(24, 'q');
    const CodeCase cases[] = {
        {"an arrow then a code", join({left_arrow}, text("kolmerand")), "kolmerand", true},
        {"a code with digits", text("tirm5748"), "tirm5748", true},
        {"upper case is collected but never matches", text("KOLMERAND"), "KOLMERAND", false},
        {"a character before the code spoils it", text("xkolmerand"), "xkolmerand", false},
        {"a translated Space empties the code", join(text("xx"), join({down_arrow}, text("hobu"))),
         "hobu", true},
        {"a translated Escape empties the code", join(text("pe"), join({escape}, text("pelo"))),
         "pelo", true},
        {"a sign below zero empties the code", join(text("hob/"), text("mintek")), "mintek", true},
        {"the tilde is collected", text("~fomap"), "~fomap", false},
        {"a character beyond ASCII is any other key: it empties the code",
         join(text("kolmer"), join({gbk_character}, text("and"))), "and", false},
        {"a 25th character empties the code and is dropped",
         join(text(twenty_four), text("zkalo58")), "kalo58", true},
        {"a code as part of a longer word", text("kalo589"), "kalo589", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        std::string typed;
        feed(b, typed, c.keys);
        EXPECT_EQ(typed, c.typed_after);
        EXPECT_EQ(b.hidden_mode, c.hidden);
    }
}

// In the hidden mode a code still collects but switches nothing; once the
// game has switched the mode off, the same code matches again.
TEST(NameCode, ACodeMatchesOncePerGame) {
    Board b;
    std::string typed;
    ASSERT_TRUE(feed(b, typed, text("hobu")));
    EXPECT_FALSE(feed(b, typed, join({left_arrow}, text("pelo"))));
    EXPECT_EQ(typed, "pelo");
    EXPECT_TRUE(b.hidden_mode);
    b.hidden_mode = false;
    EXPECT_TRUE(feed(b, typed, join({left_arrow}, text("pelo"))));
}

}  // namespace
