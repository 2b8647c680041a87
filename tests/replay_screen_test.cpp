// The replays' games played through the play screen by keys: the real turn,
// with its pictures, pacing and sounds, must reach the very boards, scores and
// progress the rules reach alone (rules/replay_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/board.h"
#include "rules/board_rows.h"
#include "rules/replay_cases.h"
#include "screen_fixture.h"
#include "screens/play_screen.h"
#include "settings/settings.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"

namespace {

void press_keys(const std::vector<int>& keys) {
    for (int key : keys) kit_test::press_key(key);
}

// Runs `then` at the first frame paced from now on at which `ready` holds.
void once(const std::function<bool()>& ready, const std::function<void()>& then) {
    kit_test::after_frames(1, [ready, then] {
        if (ready()) {
            then();
        } else {
            once(ready, then);
        }
    });
}

bool pair_waits() { return entry_occupied(board); }

bool name_asked() { return !entered_name.empty(); }

// The turn's moves as keys, then Down, which drops, each turn's keys pressed
// once its pair waits (keys queued for longer than a second would go stale).
// Then the way out of the game: a game that ends by itself leaves the name
// entry by two Escapes; one the script runs out in is left by the pause
// screen's "Return menu" (the hidden mode asks for no name).
void play_turns_from(const replay::ReplayCase& c, int turn) {
    if (turn == c.turns) {
        if (c.turns < static_cast<int>(replay::script.size())) {
            once(name_asked, [] { press_keys({key_escape, key_escape}); });
        } else {
            once(pair_waits, [] { press_keys({key_escape, key_down, key_enter}); });
        }
        return;
    }
    once(pair_waits, [&c, turn] {
        std::vector<int> keys;
        for (char m : replay::script[turn]) keys.push_back(m == 'L' ? key_left : m == 'R' ? key_right : key_up);
        keys.push_back(key_down);
        press_keys(keys);
        // Dropped: the rules cleared the entry rows, or left a ball there,
        // which ends the game.
        once([] { return !pair_waits() || name_asked(); }, [&c, turn] { play_turns_from(c, turn + 1); });
    });
}

class ScreenReplay : public ScreenTest {};

TEST_F(ScreenReplay, TheScriptedGamesEndInTheBoardsOfTheRules) {
    for (const replay::ReplayCase& c : replay::cases()) {
        SCOPED_TRACE(c.name);
        TempDir case_dir;
        SetUp();
        settings.merge_count = c.merge_count;
        board.hidden_mode = c.hidden_mode;
        kit_test::seed_random(c.seed);
        play_turns_from(c, 0);

        play_screen();

        // Where the script runs out the next pair has entered, and stays when
        // the game is left: the entry rows are the rules' only in a game
        // that ended by itself.
        const std::vector<std::string> playfield(c.rows.begin() + 2, c.rows.end());
        EXPECT_EQ(board_rows::get_rows(4, 7), playfield);
        if (c.turns < static_cast<int>(replay::script.size())) {
            EXPECT_EQ(board_rows::get_rows(2, 9), c.rows);
        }
        replay::expect_progress(c);
    }
}

}  // namespace
