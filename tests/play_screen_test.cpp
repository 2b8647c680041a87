#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/name_code.h"
#include "screens/play_screen.h"
#include "records/high_scores.h"
#include "settings/settings.h"
#include "game_fixture.h"
#include "screen_fixture.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/level_colors.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

// Pointer positions in the 400 x 400 test window.
constexpr int strip4_x = 140;   // the column strips are 40 pixels wide from x = 120
constexpr int strip7_x = 260;
constexpr int strip10_x = 380;
constexpr int strip_border_x = 160;  // 0.4 of the width: on no strip
constexpr int board_y = 200;
constexpr int panel_x = 60;     // the side panel, outside the board box
constexpr int score_y = 20;     // the score strip, outside the board box

// Rows 2..10 of columns 4..10: '.' empty, else the ball's level digit.
std::vector<std::string> entry_and_field() {
    std::vector<std::string> rows;
    for (int y = 2; y <= 10; ++y) {
        std::string row;
        for (int x = 4; x <= 10; ++x) {
            int level = board.cells[x][y];
            row += level == 0 ? '.' : static_cast<char>('0' + level);
        }
        rows.push_back(row);
    }
    return rows;
}

// The picture of level-1 balls filling the given columns from row 3 down.
std::vector<std::string> filled(const std::set<int>& columns) {
    std::vector<std::string> rows(1, ".......");
    std::string row = ".......";
    for (int x : columns) row[x - 4] = '1';
    rows.insert(rows.end(), 8, row);
    return rows;
}

// Whole games run with merges switched off (a merge count no group reaches, so
// every ball stays level 1 and no name is asked for) at the fastest speed, so
// that a column holds exactly eight balls and queued keys stay fresh.
class PlayScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        settings.merge_count = 50;
        settings.speed = 20;
    }

    // Should the scripted inputs fail to end the game, clicks on the right
    // strip drop pairs there until it ends, so the board shows what went wrong.
    static void fallback_clicks() {
        for (int i = 0; i < 60; ++i) kit_test::click(strip10_x, board_y, button_left);
    }

    std::vector<std::string> run_game() {
        play_screen();
        return media_test::take_recorded();
    }
};

struct ScriptCase {
    const char* name;
    std::function<void()> turn;  // the inputs of one turn
    int turns;
    std::set<int> full_columns;
};

void key(int code) { kit_test::press_key(code); }
void move(int x) { kit_test::move_mouse(x, board_y); }
void press(int x, int button) { kit_test::click(x, board_y, button); }

TEST_F(PlayScreen, KeysMoveTurnAndDropThePairUntilTheEntryRowsFill) {
    const ScriptCase cases[] = {
        {"Space drops", [] { key(key_space); }, 8, {6, 7}},
        {"Enter drops", [] { key(key_enter); }, 8, {6, 7}},
        {"Down drops", [] { key(key_down); }, 8, {6, 7}},
        {"Left moves", [] { key(key_left); key(key_down); }, 8, {5, 6}},
        {"Right moves", [] { key(key_right); key(key_down); }, 8, {7, 8}},
        {"Left stops at the wall", [] { for (int i = 0; i < 4; ++i) key(key_left); key(key_down); },
         8, {4, 5}},
        {"Right stops at the wall", [] { for (int i = 0; i < 5; ++i) key(key_right); key(key_down); },
         8, {9, 10}},
        {"Tab turns", [] { key(key_tab); key(key_down); }, 4, {7}},
        {"Up turns", [] { key(key_up); key(key_down); }, 4, {7}},
        {"other keys do nothing", [] { key('x'); key(key_f1); key(key_home); key(key_down); }, 8,
         {6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int t = 0; t < c.turns; ++t) c.turn();
        fallback_clicks();
        auto sounds = sound_files(run_game());
        EXPECT_EQ(entry_and_field(), filled(c.full_columns));
        EXPECT_TRUE(entry_occupied()) << "the game ends on a ball left in the entry rows";
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), "sound\\bg1.mp3");
        EXPECT_EQ(count_of(sounds, "sound\\gameover.mp3"), 1);
        EXPECT_EQ(sounds.back(), "sound\\bg3.mp3");
    }
}

// A real game: merges on, drops all in columns 6 and 7 until they fill. Left
// presses drop (the mouse has no one-second limit, unlike queued keys); the
// first press after the game accepts the name, the next leaves the scores.
TEST_F(PlayScreen, AGameWithMergesEndsFullAndRecordsTheName) {
    settings.merge_count = 5;
    kit_test::seed_random(7);
    for (int i = 0; i < 300; ++i) press(strip7_x, button_left);
    auto sounds = sound_files(run_game());

    EXPECT_TRUE(entry_occupied());
    EXPECT_GT(count_of(sounds, "sound\\create.mp3"), 0) << "balls merged on the way";
    EXPECT_GT(board.max_level, 1);
    for (int x : {4, 5, 8, 9, 10}) {
        for (int y = 2; y <= 10; ++y) EXPECT_EQ(board.cells[x][y], 0) << x << "," << y;
    }
    ASSERT_EQ(high_scores.count, 1);
    const HighScoreEntry& entry = high_scores.entries[1];
    EXPECT_EQ(entry.name, "guest");
    EXPECT_EQ(entry.score, static_cast<int>(board.score));
    EXPECT_EQ(entry.stage, board.stage);
    EXPECT_EQ(entry.merge_count, 5);
    EXPECT_EQ(dir.read("highscore.db"), "1\r\nguest\r\n" + std::to_string(entry.score) + "\r\n" +
                                            std::to_string(entry.stage) + "\r\n5\r\n");
}

struct MouseCase {
    const char* name;
    std::function<void()> turn;  // the messages of one turn
    int turns;
    std::vector<std::string> board_after;  // rows 2..10 of columns 4..10
};

// Mouse scripts only: a pending key is always served before a mouse message,
// so keys cannot be interleaved with them.
TEST_F(PlayScreen, MouseFollowsTheStripOneStepPerMessageAndButtonsAct) {
    const MouseCase cases[] = {
        // Each message moves one column: the first pair gets only as far as
        // columns 8 and 9, every later one (three messages) reaches 9 and 10.
        {"one step per message", [] { move(strip10_x); press(strip10_x, button_left); }, 8,
         {".......", ".....1.", ".....11", ".....11", ".....11", ".....11", ".....11", ".....11",
          "....111"}},
        {"the pair stops at column 4",
         [] { move(strip4_x); move(strip4_x + 1); move(strip4_x + 2); press(strip4_x, button_left); },
         8, filled({4, 5})},
        {"no strip yet, no move", [] { move(panel_x); press(strip_border_x, button_left); }, 8,
         filled({6, 7})},
        {"on a strip border the target stays",
         [] { move(strip4_x); press(strip_border_x, button_left); }, 8, filled({4, 5})},
        {"a left press on the board drops", [] { press(strip7_x, button_left); }, 8,
         filled({6, 7})},
        {"a right press on the board turns",
         [] { press(strip7_x, button_right); press(strip7_x, button_left); }, 4, filled({7})},
        {"the wheel turns",
         [] { kit_test::wheel(strip7_x, board_y, 1); press(strip7_x, button_left); }, 4,
         filled({7})},
        {"a middle press on the board does nothing",
         [] { press(strip7_x, button_middle); move(strip4_x); move(strip4_x + 1);
              press(strip4_x, button_left); },
         8, filled({4, 5})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int t = 0; t < c.turns; ++t) c.turn();
        fallback_clicks();
        run_game();
        EXPECT_EQ(entry_and_field(), c.board_after);
    }
}

// A key pressed during a cascade that outlasts a second has gone stale when
// the next turn looks for input: it is dropped, and the pointer messages that
// came behind it are served, so the next pair follows the pointer.
TEST_F(PlayScreen, AKeyGoneStaleDuringALongCascadeLeavesThePointerInCharge) {
    settings.merge_count = 3;
    settings.speed = 2;
    const int return_menu_y = 160;
    kit_test::after_frames(1, [] {
        // The first pair (two level-1 balls) lands in columns 6 and 7 beside a
        // 1 and completes three 1s; they merge into a 2 beside two 2s, and a
        // second pass merges those: over a second and a half at speed 2.
        game_fixture::put_rows(10, {"22..1.."});
        key(key_down);
        kit_test::after_frames(3, [] {
            key(key_left);  // pressed while the first pair still falls
            move(strip4_x);
            move(strip4_x + 1);
            // Abandon the game from the pause screen (press and release on
            // "Return menu", then a press outside the values), then accept the
            // name and leave the high scores.
            for (int i = 0; i < 4; ++i) kit_test::click(panel_x, return_menu_y, button_left);
        });
    });
    // Were the stale key still reported, its read would wait for another key:
    // this one, which drops the pair where it spawned.
    kit_test::after_frames(1'000'000, [] { key(key_down); });
    const std::int64_t start = kit_test::now_ms();
    run_game();
    EXPECT_EQ(board.cells[4][10], 3) << "two merge passes";
    EXPECT_GT(kit_test::now_ms() - start, 1500);
    auto rows = entry_and_field();
    EXPECT_NE(rows[1][0], '.') << "the second pair followed the pointer to column 4";
    EXPECT_NE(rows[1][1], '.') << "and 5";
    EXPECT_EQ(rows[1].substr(2), ".....");
    for (int row = 2; row <= 7; ++row) EXPECT_EQ(rows[row], ".......") << "row " << row + 2;
    EXPECT_EQ(rows[8], "3......");
}

TEST_F(PlayScreen, ANewGameForgetsThePointerStripOfTheLastOne) {
    for (int t = 0; t < 8; ++t) {
        move(strip4_x);
        move(strip4_x + 1);
        press(strip4_x, button_left);
    }
    run_game();
    ASSERT_EQ(entry_and_field(), filled({4, 5}));

    kit_test::reset();  // the last release of that game is still queued
    for (int t = 0; t < 8; ++t) press(strip_border_x, button_left);
    fallback_clicks();
    run_game();
    EXPECT_EQ(entry_and_field(), filled({6, 7}));
}

struct PauseCase {
    const char* name;
    int x, y, button;
};

// The pause screen sounds clear.mp3 as it opens; with merges off nothing else
// in these games does. A left press on its "Resume game" row resumes.
TEST_F(PlayScreen, APressOutsideTheBoardOpensThePauseScreen) {
    const PauseCase cases[] = {
        {"left press on the side panel", panel_x, board_y, button_left},
        {"right press on the score strip", strip7_x, score_y, button_right},
        {"middle press on the side panel", panel_x, 300, button_middle},
    };
    const int resume_y = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        kit_test::click(c.x, c.y, c.button);
        kit_test::click(200, resume_y, button_left);
        for (int t = 0; t < 8; ++t) press(strip7_x, button_left);
        fallback_clicks();
        auto sounds = sound_files(run_game());
        EXPECT_EQ(count_of(sounds, "sound\\clear.mp3"), 1);
        EXPECT_EQ(entry_and_field(), filled({6, 7})) << "the game went on after the pause";
    }
}

TEST_F(PlayScreen, EscapeAndBackspaceOpenThePauseScreen) {
    for (int code : {key_escape, key_backspace}) {
        SCOPED_TRACE(code);
        SetUp();
        key(code);
        key(key_escape);  // resumes
        for (int t = 0; t < 8; ++t) key(key_space);
        fallback_clicks();
        auto sounds = sound_files(run_game());
        EXPECT_EQ(count_of(sounds, "sound\\clear.mp3"), 1);
        EXPECT_EQ(entry_and_field(), filled({6, 7}));
    }
}

TEST_F(PlayScreen, ReturnMenuInThePauseScreenEndsTheGameWithTheNameEntry) {
    settings.merge_count = 3;
    key(key_escape);
    key(key_down);   // the pause screen's "Return menu"
    key(key_enter);
    key(key_enter);  // the name entry accepts "guest"
    key(key_escape); // the high score screen
    auto sounds = sound_files(run_game());
    auto gameover = std::find(sounds.begin(), sounds.end(), "sound\\gameover.mp3");
    EXPECT_EQ(std::count(gameover, sounds.end(), "sound\\bg3.mp3"), 1);
    EXPECT_EQ(count_of(sounds, "sound\\gameover.mp3"), 1);
    ASSERT_EQ(high_scores.count, 1);
    EXPECT_EQ(high_scores.entries[1].name, "guest");
    EXPECT_EQ(board.cells[6][3], 1) << "the undropped pair stays where it was";
}

TEST_F(PlayScreen, ACodeTypedInPlaySwitchesTheHiddenModeOnAndTheGameIsNotRecorded) {
    settings.merge_count = 3;
    key(key_left);
    kit_test::type_text("kolmerand");
    // The flash takes seconds, longer than keys stay queued: the rest is mouse.
    // A press on the panel opens the pause screen, its release there selects
    // "Return menu" and the next press outside its values returns to the menu.
    const int return_menu_y = 160;
    kit_test::click(panel_x, return_menu_y, button_left);
    kit_test::click(panel_x, return_menu_y, button_left);
    // Were the name asked for, these would accept it and leave the high scores.
    kit_test::click(panel_x, return_menu_y, button_left);
    kit_test::click(panel_x, return_menu_y, button_left);
    auto sounds = sound_files(run_game());
    EXPECT_EQ(count_of(sounds, "sound\\gameover.mp3"), 2) << "the code's and the game's";
    EXPECT_EQ(high_scores.count, 0);
    EXPECT_FALSE(dir.exists("highscore.db"));
    EXPECT_FALSE(board.hidden_mode) << "switched off at the end of the game";
    EXPECT_EQ(settings.merge_count_min, 1);
    EXPECT_EQ(settings.merge_count_max, 50);
    EXPECT_EQ(typed_code, "kolmerand") << "the code keeps its content after the game";
}

TEST_F(PlayScreen, MusicTurnsFromBg1ToBg2WhenMaxLevelReachesNine) {
    const int levels[] = {1, 8, 8, 9, 10, 9};
    std::vector<std::string> music;
    for (int level : levels) {
        board.max_level = level;
        play_turn_music();
        for (const auto& c : media_test::take_recorded()) {
            if (c.rfind("open ", 0) == 0) music.push_back(c);
        }
    }
    const std::vector<std::string> expected = {"open sound\\bg1.mp3 alias bg",
                                               "open sound\\bg2.mp3 alias bg"};
    EXPECT_EQ(music, expected);
}

// The end of a game, run on its own after a game whose board is set up here.
class GameEnd : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        settings.speed = 20;  // a short pause, so the scripted keys stay queued
        board.score = 125.9;
        board.stage = 3;
        board.max_level = 3;
    }
};

// text: typed on the keyboard (ASCII); commit and compose: what an input
// method commits or shows while composing (UTF-8).
enum class In { text, commit, compose, key, left, right, middle, move };
struct Step {
    In kind;
    int code = 0;
    std::string text = {};
};

void play_steps(const std::vector<Step>& steps) {
    for (const auto& s : steps) {
        switch (s.kind) {
            case In::text: kit_test::type_text(s.text); break;
            case In::commit: kit_test::commit_text(s.text); break;
            case In::compose: kit_test::compose_text(s.text); break;
            case In::key: kit_test::press_key(s.code); break;
            case In::left: kit_test::click(200, 200, button_left); break;
            case In::right: kit_test::click(200, 200, button_right); break;
            case In::middle: kit_test::click(200, 200, button_middle); break;
            case In::move: kit_test::move_mouse(10, 10); break;
        }
    }
}

// Keys are served before mouse messages, so a case mixes them only where that
// order is the one meant.
struct NameCase {
    const char* name;
    std::vector<Step> steps;
    bool saved;
    std::string saved_name;
};

TEST_F(GameEnd, NameEntryAcceptsOrCancels) {
    const Step enter{In::key, key_enter};
    const Step escape{In::key, key_escape};
    const Step backspace{In::key, key_backspace};
    const NameCase cases[] = {
        {"Enter keeps the player's name", {enter}, true, "guest"},
        {"typing appends", {{In::text, 0, "ab 1~"}, enter}, true, "guestab 1~"},
        {"30 characters keep 24",
         {escape, {In::text, 0, "abcdefghijklmnopqrstuvwxyz0123"}, enter}, true,
         "abcdefghijklmnopqrstuvwx"},
        {"Backspace removes the last character", {backspace, backspace, enter}, true, "gue"},
        {"Backspace on an empty name does nothing", {escape, backspace, {In::text, 0, "x"}, enter},
         true, "x"},
        {"Enter on an empty name saves it empty", {escape, enter}, true, ""},
        {"Escape empties, a second Escape cancels", {escape, escape}, false, ""},
        {"a left press accepts", {{In::text, 0, "z"}, {In::left}}, true, "guestz"},
        {"a right press empties, a second cancels", {{In::right}, {In::right}}, false, ""},
        {"a right press on a name only empties it", {{In::right}, {In::left}}, true, ""},
        {"other keys do nothing",
         {{In::key, key_tab}, {In::key, key_left}, {In::key, key_f1}, {In::key, key_delete}, enter},
         true, "guest"},
        {"the middle button and moves do nothing",
         {{In::right}, {In::middle}, {In::move}, {In::right}}, false, ""},
        // Names in any script GBK holds, stored as GBK.
        {"Cyrillic, and a letter GBK lacks left out", {escape, {In::commit, 0, "Иван Zoë"}, enter},
         true, "\xA7\xAA\xA7\xD3\xA7\xD1\xA7\xDF Zo"},
        {"Latin accents GBK holds", {escape, {In::commit, 0, "José Müller"}, enter}, true,
         "Jos\xA8\xA6 M\xA8\xB9ller"},
        {"Chinese committed at once by an input method", {{In::commit, 0, "王小明"}, enter}, true,
         "guest\xCD\xF5\xD0\xA1\xC3\xF7"},
        {"no script GBK lacks, no emoji", {escape, {In::commit, 0, "한글😀"}, enter}, true, ""},
        {"the euro sign is GBK's one-byte character", {escape, {In::commit, 0, "5€"}, enter}, true,
         "5\x80"},
        {"24 characters, not bytes",
         {escape, {In::commit, 0, "王王王王王王王王王王王王王王王王王王王王王王王王王王王王王王"}, enter}, true,
         [] {
             std::string name;
             for (int i = 0; i < 24; ++i) name += "\xCD\xF5";
             return name;
         }()},
        {"Backspace removes a whole two-byte character",
         {escape, {In::commit, 0, "王小明"}, backspace, enter}, true, "\xCD\xF5\xD0\xA1"},
        {"Backspace after a character whose second byte reads as '@'",
         {escape, {In::commit, 0, "a丂"}, backspace, enter}, true, "a"},
        {"what is being composed is not recorded",
         {{In::compose, 0, "zhong"}, enter}, true, "guest"},
        {"a composition ends in what is committed",
         {{In::compose, 0, "zhong"}, {In::compose, 0, ""}, {In::commit, 0, "中"}, enter}, true,
         "guest\xD6\xD0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir case_dir;
        SetUp();
        play_steps(c.steps);
        // Leaves the high score screen. A click, since keys are served before
        // any mouse message and would overtake the mouse steps above.
        kit_test::click(200, 200, button_left);
        finish_game();
        if (c.saved) {
            ASSERT_EQ(high_scores.count, 1);
            EXPECT_EQ(high_scores.entries[1].name, c.saved_name);
            EXPECT_EQ(case_dir.read("highscore.db"), "1\r\n" + c.saved_name + "\r\n125\r\n3\r\n3\r\n");
            EXPECT_EQ(settings.player_name, c.saved_name);
            EXPECT_EQ(case_dir.read("glomix.ini"), format_settings());
            EXPECT_EQ(lines_of(case_dir.read("glomix.ini")).at(1), c.saved_name);
        } else {
            EXPECT_EQ(high_scores.count, 0);
            EXPECT_FALSE(case_dir.exists("highscore.db"));
            EXPECT_FALSE(case_dir.exists("glomix.ini"));
            EXPECT_EQ(settings.player_name, "guest");
        }
    }
}

// The pixels of the box (window fractions; right column and bottom row excluded).
std::vector<int> box_pixels(double x1, double y1, double x2, double y2) {
    std::vector<int> pixels;
    for (int y = py(y1); y < py(y2); ++y) {
        for (int x = px(x1); x < px(x2); ++x) pixels.push_back(kit_test::pixel(x, y));
    }
    return pixels;
}

bool inside(int x, int y, double x1, double y1, double x2, double y2) {
    return x >= px(x1) && x < px(x2) && y >= py(y1) && y < py(y2);
}

// Pixels beside the name entry's two boxes and the frame rate's that are not
// the colour the window was painted before the game ended.
int changed_beside_the_boxes(int painted) {
    int changed = 0;
    for (int y = 0; y < kit_test::surface_height(); ++y) {
        for (int x = 0; x < kit_test::surface_width(); ++x) {
            if (inside(x, y, 0.4, 0.4, 0.9, 0.6) || inside(x, y, 0.9, 0.0, 1.0, 0.05)) continue;
            if (kit_test::pixel(x, y) != painted) ++changed;
        }
    }
    return changed;
}

struct LongNameCase {
    const char* name;
    Step typed;  // after Escape has emptied the offered name
};

// A name wider than its box is cut to it, showing its end as a text field
// does; nothing is drawn beside the box, where no one would erase it.
TEST_F(GameEnd, ALongNameStaysInItsBoxShowingItsEnd) {
    const LongNameCase cases[] = {
        {"24 W", {In::text, 0, std::string(24, 'W')}},
        {"23 W and a Z", {In::text, 0, std::string(23, 'W') + "Z"}},
        {"24 Chinese characters", {In::commit, 0, "王小明王小明王小明王小明王小明王小明王小明王小明"}},
    };
    constexpr int painted = 0x808080;
    std::vector<std::vector<int>> boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir case_dir;
        SetUp();
        gfx_set_fill_color(painted);
        gfx_fill_rect(0, 0, 400, 400);
        play_steps({{In::key, key_escape}, c.typed});
        script_when_idle({[] {},  // the pause after the game
                          [&] {
                              EXPECT_EQ(changed_beside_the_boxes(painted), 0);
                              boxes.push_back(box_pixels(0.4, 0.5, 0.9, 0.6));
                              EXPECT_TRUE(box_shows(0.4, 0.5, 0.9, 0.6, level_colors[board.stage]))
                                  << "the name is drawn";
                              kit_test::press_key(key_escape);
                              kit_test::press_key(key_escape);
                          }});
        finish_game();
        EXPECT_EQ(high_scores.count, 0) << "cancelled";
    }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0], boxes[1]) << "the last character typed shows";
}

// While an input method composes, the box shows the composition after the
// name, underlined: the same picture as the name with those letters typed,
// but for the underline's row. It follows each change with no key to read.
TEST_F(GameEnd, TheBoxShowsWhatAnInputMethodComposesUnderlined) {
    std::vector<int> plain, composing, ended, typed;
    const auto name_box = [] { return box_pixels(0.4, 0.5, 0.9, 0.6); };
    script_when_idle({[] {},  // the pause after the game
                      [&] {
                          plain = name_box();
                          kit_test::compose_text("zhong");
                      },
                      [&] {
                          composing = name_box();
                          kit_test::compose_text("");
                      },
                      [&] {
                          ended = name_box();
                          kit_test::type_text("zhong");
                      },
                      [&] {
                          typed = name_box();
                          kit_test::press_key(key_escape);
                          kit_test::press_key(key_escape);
                      }});
    finish_game();
    ASSERT_FALSE(typed.empty());
    EXPECT_NE(composing, plain);
    EXPECT_EQ(ended, plain);
    const int width = px(0.9) - px(0.4);
    const int colour = level_colors[board.stage];
    std::vector<int> rows_differing;
    for (std::size_t row = 0; row * width < typed.size(); ++row) {
        int differ = 0, underline = 0;
        for (int x = 0; x < width; ++x) {
            const int a = composing[row * width + x], b = typed[row * width + x];
            if (a != b) ++differ;
            if (a == colour && b != colour) ++underline;
        }
        if (differ > 0) {
            rows_differing.push_back(static_cast<int>(row));
            EXPECT_EQ(underline, differ) << "only the underline's pixels differ";
            EXPECT_GE(underline, 30) << "under the five letters";
        }
    }
    EXPECT_EQ(rows_differing.size(), 1u);
}

struct QualifyCase {
    const char* name;
    int merge_count;
    bool hidden;
    bool asks_name;
};

TEST_F(GameEnd, OnlyAnOrdinaryGameWithMergeCountTwoToFiveAsksForAName) {
    const QualifyCase cases[] = {
        {"merge count 2", 2, false, true},  {"merge count 5", 5, false, true},
        {"merge count 1", 1, false, false}, {"merge count 6", 6, false, false},
        {"hidden mode", 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir case_dir;
        SetUp();
        settings.merge_count = c.merge_count;
        board.hidden_mode = c.hidden;
        // Accepts the name and leaves the high scores, when they are shown.
        kit_test::press_key(key_enter);
        kit_test::press_key(key_escape);
        finish_game();
        EXPECT_EQ(high_scores.count, c.asks_name ? 1 : 0);
        EXPECT_EQ(case_dir.exists("highscore.db"), c.asks_name);
        EXPECT_FALSE(board.hidden_mode);
        auto commands = media_test::take_recorded();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0], "open sound\\gameover.mp3 alias snd1");
        EXPECT_EQ(count_of(commands, "open sound\\bg3.mp3 alias bg"), 1);
        EXPECT_EQ(count_of(commands, "play bg repeat"), 1);
    }
}

struct PauseLengthCase {
    int speed;
    std::int64_t ms;
};

// The pause is one frame at speed div 2 frames per second; at speed 1 that
// rate is 0, and the pause is the longest of the others, 2 s, instead.
TEST_F(GameEnd, GameOverPausesOneFrameAtHalfTheSpeed) {
    const PauseLengthCase cases[] = {{1, 2000}, {2, 1000},       {3, 1000},      {4, 500},
                                     {20, 100}, {INT_MAX, 0},    {0, 2000},      {INT_MIN, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        SetUp();
        settings.speed = c.speed;
        settings.merge_count = 6;  // no name entry: the pause is the only wait
        std::int64_t before = kit_test::now_ms();
        finish_game();
        EXPECT_EQ(kit_test::now_ms() - before, c.ms);
    }
}

}  // namespace
