// What a long backlog of window-system input loses: the oldest presses with
// their own releases, the oldest pointer moves but the one that places a kept
// click, and nothing else.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/x11/backlog.h"

namespace {

using kit::BacklogEntry;
using kit::BacklogKind;

// A queue written as tokens: kN / KN a key's press / release (code N), bN / BN a
// button's, m a pointer move, r a raw report, o any other event, c the close box.
std::vector<BacklogEntry> parse(const std::string& text) {
    std::vector<BacklogEntry> entries;
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        BacklogEntry e;
        switch (t[0]) {
            case 'k': e.kind = BacklogKind::key_press; break;
            case 'K': e.kind = BacklogKind::key_release; break;
            case 'b': e.kind = BacklogKind::button_press; break;
            case 'B': e.kind = BacklogKind::button_release; break;
            case 'm': e.kind = BacklogKind::pointer_move; break;
            case 'r': e.kind = BacklogKind::raw_pointer; break;
            case 'c': e.kind = BacklogKind::close_request; break;
            default: e.kind = BacklogKind::other; break;
        }
        if (t.size() > 1) e.code = static_cast<std::uint8_t>(std::stoi(t.substr(1)));
        entries.push_back(e);
    }
    return entries;
}

// The tokens of what is kept, in order.
std::string kept(const std::string& text, const std::vector<BacklogEntry>& entries) {
    std::istringstream in(text);
    std::string t, out;
    for (const BacklogEntry& e : entries) {
        in >> t;
        if (e.dropped) continue;
        out += (out.empty() ? "" : " ") + t;
    }
    return out;
}

struct Case {
    const char* what;
    const char* queue;
    const char* keeps;  // what stays when 2 key presses, 1 button press, 2 moves are kept
};

const Case cases[] = {
    {"a queue within the keeps loses nothing", "k1 K1 b1 B1 m m r o", "k1 K1 b1 B1 m m r o"},
    {"the oldest key presses go with their releases", "k1 K1 k2 K2 k3 K3", "k2 K2 k3 K3"},
    {"a release whose press came before the queue stays", "K9 k1 K1 k2 K2 k3 K3", "K9 k2 K2 k3 K3"},
    {"a held key's repeats keep the release", "k1 k1 k1 K1", "k1 k1 K1"},
    {"a dropped press still held loses its later release", "k1 k2 k3 K1", "k2 k3"},
    {"the same key pressed again keeps only the newer release", "k1 K1 k1 K1 k1 K1", "k1 K1 k1 K1"},
    {"the oldest clicks go with their releases", "b1 B1 b3 B3", "b3 B3"},
    {"a wheel turn is a click like any other", "b4 B4 b5 B5 b1 B1", "b1 B1"},
    {"the oldest pointer moves go", "m m m m", "m m"},
    {"the move that places a kept click stays", "m m b1 B1 m m m", "m b1 B1 m m"},
    {"raw reports are kept as many as moves", "r r r", "r r"},
    {"other events and the close box always stay", "o k1 o K1 k2 c K2 k3 K3 o", "o o k2 c K2 k3 K3 o"},
};

TEST(BacklogTest, DropsOnlyTheOldestInputAndKeepsPressesPaired) {
    for (const Case& c : cases) {
        std::vector<BacklogEntry> entries = parse(c.queue);
        kit::choose_dropped(entries, {.key_presses = 2, .button_presses = 1, .pointer_moves = 2});
        EXPECT_EQ(kept(c.queue, entries), c.keeps) << c.what;
    }
}

// At the game's own keeps a flood of a thousand keys keeps its newest presses,
// and every kept press has its release: no key is left held.
TEST(BacklogTest, AFloodKeepsItsNewestKeysEachWithItsRelease) {
    std::vector<BacklogEntry> entries;
    for (int i = 0; i < 1000; ++i) {
        const auto code = static_cast<std::uint8_t>(100 + i % 4);
        entries.push_back({BacklogKind::key_press, code});
        entries.push_back({BacklogKind::key_release, code});
    }
    kit::choose_dropped(entries);
    int presses = 0, unpaired = 0;
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        presses += !entries[i].dropped;
        unpaired += entries[i].dropped != entries[i + 1].dropped;
    }
    EXPECT_EQ(presses, kit::BacklogKeeps{}.key_presses);
    EXPECT_EQ(unpaired, 0);
    EXPECT_FALSE(entries.back().dropped);
    EXPECT_TRUE(entries.front().dropped);
}

}  // namespace
