/*
 * Drives the pause screen over scripted keys and mouse messages, then checks three results:
 * whether it asks to return to the menu, what the settings hold, and which sound files were played
 * in which order. Input is either queued before the screen starts or fed in steps when it idles,
 * and each script has to end in something that leaves the screen, or the call never returns. The
 * table tests share the global settings, board and media record, so each case calls SetUp() again
 * to begin from a known state. The last two tests cover size steps, which re-create the window
 * while the screen is open.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"
#include "screen_fixture.h"
#include "screens/pause_screen.h"
#include "screens/play_screen.h"
#include "settings/settings.h"
#include "settings_fields.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/images.h"

namespace {

// Effect files in the form effect_files() lists them; the expected sequences below compare order
// as well as content.
const std::string clear = "sound\\clear.mp3";
const std::string down = "sound\\down.mp3";
const std::string levelup = "sound\\levelup.mp3";
const std::string create = "sound\\create.mp3";

// In order: merge count, width, height, music volume, sound volume, speed.
const Fields defaults = {3, 400, 400, 1.0, 1.0, 3};

class PauseScreen : public ScreenTest {
protected:
    // Runs the screen over the scripted input; keeps what it sent in `sent`.
    bool run(const std::vector<int>& keys = {}) {
        // The keys are all queued before the screen runs, so the list must contain a leaving key.
        // Tests that script their input another way pass no keys.
        for (int k : keys) kit_test::press_key(k);
        bool to_menu = pause_screen();
        // Taking the record also empties it, so a later run does not see these commands again.
        sent = media_test::take_recorded();
        return to_menu;
    }

    // Replaced by each run, so read it before the next one.
    std::vector<std::string> sent;
};

// Unlike the cases that append Escape, `keys` here includes the key that leaves, since which key
// leaves on which row decides `to_menu`.
struct KeyCase {
    const char* name;
    std::vector<int> keys;
    bool to_menu;
    std::vector<std::string> effects;
};

// `clear` sounds on opening, before any key. Down then Enter gives clear, levelup and down for
// Down, then levelup and create for Enter. Left and Right add a second levelup of their own, even
// on the action rows. Only row 2 returns to the menu, so the final Enter also proves the row:
// eight Downs stop on row 7 and five Ups reach row 2, whereas without the stop they would end on
// row 4 and resume.
TEST_F(PauseScreen, KeysResumeOrReturnToTheMenuWithTheirSounds) {
    // Every key first runs the live clamp, whose level-up effect comes before
    // the key's own sound.
    const KeyCase cases[] = {
        {"escape resumes", {key_escape}, false, {clear, levelup, create}},
        {"down then enter returns to the menu", {key_down, key_enter}, true,
         {clear, levelup, down, levelup, create}},
        {"space counts as enter", {key_down, key_space}, true,
         {clear, levelup, down, levelup, create}},
        {"enter on resume resumes", {key_enter}, false, {clear, levelup, create}},
        {"enter on the music row resumes",
         {key_down, key_down, key_down, key_down, key_enter}, false,
         {clear, levelup, down, levelup, down, levelup, down, levelup, down, levelup, create}},
        {"backspace on return menu resumes", {key_down, key_backspace}, false,
         {clear, levelup, down, levelup, create}},
        {"up on row 1 stays", {key_up, key_down, key_enter}, true,
         {clear, levelup, down, levelup, down, levelup, create}},
        {"down stops on row 7",
         {key_down, key_down, key_down, key_down, key_down, key_down, key_down, key_down,
          key_up, key_up, key_up, key_up, key_up, key_enter},
         true,
         {clear, levelup, down, levelup, down, levelup, down, levelup, down, levelup, down,
          levelup, down, levelup, down, levelup, down, levelup, down, levelup, down, levelup,
          down, levelup, down, levelup, down, levelup, create}},
        {"tab wraps from row 7 to row 1",
         {key_down, key_down, key_down, key_down, key_down, key_down, key_tab, key_down, key_enter},
         true,
         {clear, levelup, down, levelup, down, levelup, down, levelup, down, levelup, down,
          levelup, down, levelup, down, levelup, down, levelup, create}},
        {"other keys only sound the clamp", {'x', key_f1, key_down, key_enter}, true,
         {clear, levelup, levelup, levelup, down, levelup, create}},
        {"left and right on the action rows change nothing",
         {key_right, key_down, key_left, key_escape}, false,
         {clear, levelup, levelup, levelup, down, levelup, levelup, levelup, create}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp() once per test, not per case; without this call the settings
        // of one case would carry into the next.
        SetUp();
        EXPECT_EQ(run(c.keys), c.to_menu);
        EXPECT_EQ(effect_files(sent), c.effects);
        EXPECT_EQ(fields(), defaults);
        EXPECT_EQ(kit_test::caption(), "Glomix - Pause");
    }
}

// Six Tabs lead from row 1 to speed on row 7. Eighteen Rights from speed 3 would give 21, so the
// bound of 20 is what shows. Eleven Lefts on sound are needed because ten inexact steps of a tenth
// from 1.0 leave a tiny positive rest, and the eleventh goes below zero and is clamped to 0.
TEST_F(PauseScreen, LiveValuesStepAndAreSavedButMergeCountIsLeftAlone) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // followed by Escape
        Fields after;
    };
    const Case cases[] = {
        {"speed up twice", {key_tab, key_tab, key_tab, key_tab, key_tab, key_tab, key_right, key_right},
         {9, 400, 400, 1.0, 1.0, 5}},
        {"music down once", {key_down, key_down, key_down, key_down, key_left},
         {9, 400, 400, 0.9, 1.0, 3}},
        {"sound down past zero",
         {key_down, key_down, key_down, key_down, key_down, key_left, key_left, key_left,
          key_left, key_left, key_left, key_left, key_left, key_left, key_left, key_left},
         {9, 400, 400, 1.0, 0.0, 3}},
        {"speed stops at 20", {key_up, key_tab, key_tab, key_tab, key_tab, key_tab, key_tab,
                               key_right, key_right, key_right, key_right, key_right, key_right,
                               key_right, key_right, key_right, key_right, key_right, key_right,
                               key_right, key_right, key_right, key_right, key_right, key_right},
         {9, 400, 400, 1.0, 1.0, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Line index 2 is the merge count, 3 and 4 the size, 5 and 6 the volumes, 7 the speed.
        // Merge count 9 lies above the normal maximum of 5.
        dir.write("glomix.ini", "lg\\zh_cn.lg\r\nguest\r\n9\r\n400\r\n400\r\n1\r\n1\r\n3\r\n");
        load_settings();
        // Loading must not clamp the 9, or the later check that pausing keeps it would prove
        // nothing.
        ASSERT_EQ(settings.merge_count, 9);
        auto keys = c.keys;
        keys.push_back(key_escape);
        EXPECT_FALSE(run(keys));
        EXPECT_EQ(fields(), c.after);
        auto ini = lines_of(dir.read("glomix.ini"));
        ASSERT_EQ(ini.size(), 8u);
        EXPECT_EQ(ini[2], "9") << "merge count out of bounds is neither shown nor corrected";
        EXPECT_EQ(ini[7], std::to_string(c.after.speed));
    }
}

// Row centres at 400 x 400: row r at y = 80 + 40 r; bands are 40 pixels.
int row_y(int row) { return 80 + 40 * row; }

// The script's functions only queue messages; the screen handles them once it runs.
struct MouseCase {
    const char* name;
    std::vector<std::function<void()>> script;  // must end with a leaving press
    bool to_menu;
    Fields after;
    std::vector<std::string> effects;
};

// Rows 3 to 7 hold values, and their area starts just below y = 180, the lower edge of row 2. A
// press at y = 390 is past row 7 but still inside, so the screen stays open; one at exactly 180 is
// outside and leaves. A leaving left press acts on the selected row, so it returns to the menu if
// the pointer last chose row 2.
TEST_F(PauseScreen, MouseSelectsByPointerRowStepsValuesAndLeavesOutsideTheValueArea) {
    using namespace kit_test;
    // A right press resumes whichever row is selected, so it can end a script without affecting
    // the expected result.
    const auto title_right_click = [] { click(200, 60, button_right); };
    const MouseCase cases[] = {
        {"left click on return menu", {[] { click(200, row_y(2), button_left); }}, true,
         defaults, {clear, down, create}},
        {"right click on return menu resumes", {[] { click(200, row_y(2), button_right); }},
         false, defaults, {clear, down, create}},
        {"left click on the title after the pointer was over return menu",
         {[] { move_mouse(200, row_y(2)); }, [] { click(200, 60, button_left); }}, true,
         defaults, {clear, down, create}},
        {"left click on the title with resume selected", {[] { click(200, 60, button_left); }},
         false, defaults, {clear, create}},
        {"wheel over resume with resume selected does nothing",
         {[] { wheel(200, row_y(1), -1); }, title_right_click}, false, defaults,
         {clear, create}},
        {"wheel over return menu selects it but steps nothing",
         {[] { wheel(200, row_y(2), 1); }, title_right_click}, false, defaults,
         {clear, down, create}},
        {"wheel towards the player raises speed",
         {[] { wheel(200, row_y(7), -1); }, title_right_click}, false,
         {3, 400, 400, 1.0, 1.0, 4}, {clear, down, levelup, create}},
        {"wheel away lowers music",
         {[] { wheel(200, row_y(5), 1); }, title_right_click}, false,
         {3, 400, 400, 0.9, 1.0, 3}, {clear, down, levelup, create}},
        {"left click raises speed, right click lowers sound",
         {[] { click(200, row_y(7), button_left); }, [] { click(200, row_y(6), button_right); },
          title_right_click},
         false, {3, 400, 400, 1.0, 0.9, 4}, {clear, down, levelup, down, levelup, create}},
        {"a press in the value area below the rows keeps the screen open",
         {[] { click(200, 390, button_left); }, title_right_click}, false, defaults,
         {clear, levelup, create}},
        {"a press on the value area's top edge leaves",
         {[] { move_mouse(200, row_y(2)); }, [] { click(200, 180, button_left); }}, true,
         defaults, {clear, down, create}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& input : c.script) input();
        EXPECT_EQ(run(), c.to_menu);
        EXPECT_EQ(fields(), c.after);
        EXPECT_EQ(effect_files(sent), c.effects);
    }
}

// A width step re-creates the window at once, and leaving repaints the whole
// board at that size, so a game resumes with its cells in their new places.
TEST_F(PauseScreen, WidthStepRepaintsTheBoardAtTheNewSizeOnLeaving) {
    // The pictures must be in the folder before load_images() runs, or no ball could be told from
    // an empty cell.
    dir.seed_data();
    int width_at_next_frame = 0;
    // Runs the same pause with a given level in one cell and returns the pixel there, so two runs
    // can be compared without knowing the ball's colour.
    auto ball_pixel_after_pause = [&](int level) {
        SetUp();
        load_images();
        board.cells[7][7] = level;
        // Re-creating the window drops queued input, so Escape waits for the next idle; queued
        // together with the width step it would be lost.
        script_when_idle({[] {
                              kit_test::press_key(key_down);
                              kit_test::press_key(key_down);
                              kit_test::press_key(key_right);
                          },
                          [&] {
                              width_at_next_frame = kit_test::window_width();
                              kit_test::press_key(key_escape);
                          }});
        EXPECT_FALSE(pause_game());
        // At 450 x 400 a cell is 45 x 40, so six cells plus half a cell give x = 270 + 22 = 292
        // and y = 240 + 20 = 260.
        return kit_test::pixel(450 * 6 / 10 + 22, 400 * 6 / 10 + 20);  // centre of cell (7, 7)
    };
    int empty = ball_pixel_after_pause(0);
    int ball = ball_pixel_after_pause(5);
    EXPECT_EQ(width_at_next_frame, 450);
    EXPECT_EQ(kit_test::surface_width(), 450);
    EXPECT_NE(ball, empty) << "the ball is painted at its place in the 450-wide window";
}

TEST_F(PauseScreen, LeftClickOnTheHeightRowRaisesItAndKeepsTheScreenOpen) {
    int height_at_next_frame = 0;
    // Row 4 is centred at y = 240. The click selects the row and raises it in one message, from
    // 400 to 450, and the window is re-created, so the leaving click comes in a second step.
    script_when_idle({[] { kit_test::click(200, row_y(4), button_left); },
                      [&] {
                          height_at_next_frame = kit_test::window_height();
                          kit_test::click(200, 60, button_right);  // outside the values: resume
                      }});
    EXPECT_FALSE(run());
    EXPECT_EQ(height_at_next_frame, 450);
    EXPECT_EQ(settings.height, 450);
    EXPECT_EQ(effect_files(sent), (std::vector<std::string>{clear, down, levelup, create}));
}

}  // namespace
