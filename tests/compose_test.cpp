// The short compose table the input method is given as the video system starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/kit_compose.h"
#include "support.h"

namespace {

// "<a> <b> : "r"" of each sequence line, spacing made single; the keysym name
// after the result and comments are left out. (Plain string work: a regular
// expression over the five thousand lines takes half a minute under the sanitizers.)
std::string sequence_of(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '<') return {};
    const std::size_t colon = line.find(':', first);
    const std::size_t open = colon == std::string::npos ? colon : line.find('"', colon);
    if (open == std::string::npos) return {};
    std::size_t close = open + 1;
    while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2 : 1;
    if (close >= line.size()) return {};
    std::istringstream keys(line.substr(first, colon - first));
    std::string key, joined;
    while (keys >> key) joined += (joined.empty() ? "" : " ") + key;
    return joined + " : " + line.substr(open, close - open + 1);
}

// The result of a sequence as typed: one printable ASCII character, or none.
std::optional<char> ascii_result(const std::string& sequence) {
    const std::string result = sequence.substr(sequence.find(" : ") + 3);
    std::string text = result.substr(1, result.size() - 2);
    if (text.size() == 2 && text[0] == '\\') text = text.substr(1);
    if (text.size() != 1 || text[0] < 32 || text[0] > 126) return std::nullopt;
    return text[0];
}

std::set<std::string> sequences_in(std::istream& in, bool ascii_only) {
    std::set<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const std::string s = sequence_of(line);
        if (!s.empty() && (!ascii_only || ascii_result(s))) out.insert(s);
    }
    return out;
}

std::string whole_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// What the video system's start sees, and the variable afterwards.
struct Seen {
    std::optional<std::string> variable;
    std::string table;
    std::optional<std::string> variable_after;
};

std::optional<std::string> variable() {
    const char* v = std::getenv("XCOMPOSEFILE");
    return v ? std::optional<std::string>(v) : std::nullopt;
}

Seen start_and_look() {
    Seen seen;
    kit::start_with_short_compose_table([&] {
        seen.variable = variable();
        if (seen.variable) seen.table = whole_file(*seen.variable);
    });
    seen.variable_after = variable();
    return seen;
}

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// Every sequence that types a character the game takes is kept, and nothing else.
TEST(ShortComposeTable, HoldsEveryAsciiSequenceOfTheStandardTable) {
    std::istringstream ours{std::string(kit::short_compose_table())};
    const std::set<std::string> kept = sequences_in(ours, false);
    for (const std::string& s : kept) EXPECT_TRUE(ascii_result(s)) << s;
    for (const char* must : {"<dead_acute> <space> : \"'\"", "<dead_grave> <space> : \"`\"",
                             "<dead_circumflex> <space> : \"^\"", "<dead_tilde> <space> : \"~\"",
                             "<dead_diaeresis> <space> : \"\\\"\"", "<Multi_key> <slash> <slash> : \"\\\\\""}) {
        EXPECT_EQ(kept.count(must), 1u) << must;
    }
    std::ifstream standard("/usr/share/X11/locale/en_US.UTF-8/Compose");
    if (!standard) GTEST_SKIP() << "no standard compose table on this machine";
    EXPECT_EQ(kept, sequences_in(standard, true));
}

TEST(ShortComposeTable, TheVideoStartReadsItAndTheVariableIsGoneAfterwards) {
    TempDir home;
    const ScopedVariable no_file("XCOMPOSEFILE", nullptr);
    const ScopedVariable bare_home("HOME", home.path().c_str());
    const Seen seen = start_and_look();
    ASSERT_TRUE(seen.variable);
    EXPECT_EQ(seen.table, kit::short_compose_table());
    EXPECT_FALSE(seen.variable_after);
}

TEST(ShortComposeTable, ATableThePlayerChoseStaysInForce) {
    TempDir home;
    home.write(".XCompose", "include \"%L\"\n");
    {
        const ScopedVariable own_file("XCOMPOSEFILE", "/home/player/my-compose");
        const Seen seen = start_and_look();
        EXPECT_EQ(seen.variable, "/home/player/my-compose");
        EXPECT_EQ(seen.variable_after, "/home/player/my-compose");
    }
    {
        const ScopedVariable no_file("XCOMPOSEFILE", nullptr);
        const ScopedVariable own_home("HOME", home.path().c_str());
        const Seen seen = start_and_look();
        EXPECT_FALSE(seen.variable);  // Xlib reads ~/.XCompose as it always did
        EXPECT_FALSE(seen.variable_after);
    }
}
