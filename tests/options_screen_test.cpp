#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "records/ui_text.h"
#include "screens/options_screen.h"
#include "screens/pause_screen.h"
#include "settings/settings.h"
#include "settings_fields.h"
#include "screen_fixture.h"
#include "support.h"
#include "ui/draw.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

const std::string down = "sound\\down.mp3";
const std::string levelup = "sound\\levelup.mp3";
const std::string create = "sound\\create.mp3";

std::vector<std::string> music_volume_commands(const std::vector<std::string>& commands) {
    std::vector<std::string> found;
    for (const auto& c : commands) {
        if (c.rfind("setaudio bg volume to ", 0) == 0) found.push_back(c);
    }
    return found;
}

// Rows whose band holds pixels of the selected colour. Without the picture
// the background is black, so that colour comes only from the selected row.
std::vector<int> highlighted_rows() {
    std::vector<int> rows;
    for (int row = 1; row <= 6; ++row) {
        double top = 0.2 + 0.1 * row;
        bool found = false;
        for (int y = py(top) + 1; y < py(top + 0.1) && !found; ++y) {
            for (int x = 0; x < settings.width && !found; ++x) {
                found = kit_test::pixel(x, y) == settings.selected_color;
            }
        }
        if (found) rows.push_back(row);
    }
    return rows;
}

class OptionsScreen : public ScreenTest {
protected:
    // Presses the keys, runs the screen, and returns the media commands sent.
    std::vector<std::string> run_keys(const std::vector<int>& keys) {
        for (int k : keys) kit_test::press_key(k);
        options_screen();
        return media_test::take_recorded();
    }
};

// The sums of tenths are inexact (0.7999999999999999 after eight steps up), yet
// every step moves the figure by one: it shows the nearest tenth.
TEST_F(OptionsScreen, MusicVolumeWalkShowsEveryTenthOfTheInexactSums) {
    // Row 4 is three Downs away; each step is one visit to the screen.
    const std::vector<int> step_down = {key_down, key_down, key_down, key_left, key_escape};
    const std::vector<int> step_up = {key_down, key_down, key_down, key_right, key_escape};

    settings.music_volume = 1.0;
    std::vector<int> shown = {shown_setting(4)};
    for (int step = 1; step <= 11; ++step) {
        auto commands = run_keys(step_down);
        shown.push_back(shown_setting(4));
        if (step == 10) {
            // About 1.39e-16 is left: shown as 0, sent as 0, stored as it is.
            EXPECT_GT(settings.music_volume, 0.0);
            EXPECT_EQ(lines_of(dir.read("glomix.ini")).at(5), "1.38778e-016");
            auto sent = music_volume_commands(commands);
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), "setaudio bg volume to 0");
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(settings.music_volume, 0.0) << "below zero the clamp sets exactly 0";

    shown = {shown_setting(4)};
    for (int step = 1; step <= 11; ++step) {
        run_keys(step_up);
        shown.push_back(shown_setting(4));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    EXPECT_EQ(lines_of(dir.read("glomix.ini")).at(5), "1") << "the eleventh step is clamped to 1";
    EXPECT_EQ(settings.music_volume, 1.0);
}

struct VolumeRowCase {
    const char* name;
    bool (*run)();   // the screen, to its end
    int downs;       // Down presses from row 1 to the volume's row
    double y;        // the row's line, where its value stands at x 0.75
    double* volume;
};

bool run_options() {
    options_screen();
    return false;
}

// Both settings screens draw a volume as the nearest tenth: after k steps up
// from 0, whose sums are inexact, the figure drawn is the one drawn for
// exactly k tenths. The last frame, before the Escape that leaves, stays on
// the surface.
TEST_F(OptionsScreen, EveryStepOfAVolumeShowsTheNextFigureOnBothScreens) {
    const VolumeRowCase cases[] = {
        {"options, music", run_options, 3, 0.65, &settings.music_volume},
        {"options, sound", run_options, 4, 0.75, &settings.sound_volume},
        {"pause, music", pause_screen, 4, 0.7, &settings.music_volume},
        {"pause, sound", pause_screen, 5, 0.8, &settings.sound_volume},
    };
    for (const auto& c : cases) {
        // The figure's half of the row, drawn after the keys.
        const auto figure_after = [&c](double volume, int steps_up) {
            *c.volume = volume;
            for (int i = 0; i < c.downs; ++i) kit_test::press_key(key_down);
            for (int i = 0; i < steps_up; ++i) kit_test::press_key(key_right);
            kit_test::press_key(key_escape);
            c.run();
            std::vector<int> pixels;
            for (int y = py(c.y - 0.05) + 1; y < py(c.y + 0.05); ++y) {
                for (int x = px(0.5); x < px(1.0); ++x) pixels.push_back(kit_test::pixel(x, y));
            }
            return pixels;
        };
        for (int k = 1; k <= 10; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(k));
            EXPECT_EQ(figure_after(0.0, k), figure_after(k / 10.0, 0));
        }
    }
}

TEST(OptionsScreenValues, ShownValuePerRow) {
    reset_globals();
    settings = Settings{};
    settings.merge_count = 4;
    settings.width = 550;
    settings.height = 300;
    settings.music_volume = 0.7999999999999999;
    settings.sound_volume = 0.34;
    settings.speed = 11;
    gfx_open_window(settings.width, settings.height);
    const int want[] = {0, 4, 550, 300, 8, 3, 11, 0};
    for (int row = 0; row <= 7; ++row) EXPECT_EQ(shown_setting(row), want[row]) << row;
}

// Volumes show as the nearest tenth, a tie going up. A hand-edited glomix.ini
// can hold any volume a double reads; the screen shows it before any clamp
// runs. Tenths beyond an int are shown at the int's ends.
TEST(OptionsScreenValues, ShownVolumesAreTheNearestTenthWithinAnInt) {
    reset_globals();
    const struct {
        double volume;
        int shown;
    } cases[] = {{0.30000000000000004, 3}, {0.6999999999999998, 7}, {0.34, 3},
                 {0.36, 4},                {0.25, 3},                {-0.05, 0},
                 {-0.06, -1},              {1.0000000000000002, 10}, {2147483647.0, INT_MAX},
                 {1e300, INT_MAX},         {-1e300, INT_MIN},        {-214748364.8, INT_MIN},
                 {214748364.0, 2147483640}};
    for (const auto& c : cases) {
        settings = Settings{};
        settings.music_volume = c.volume;
        settings.sound_volume = c.volume;
        EXPECT_EQ(shown_setting(4), c.shown) << c.volume;
        EXPECT_EQ(shown_setting(5), c.shown) << c.volume;
    }
}

struct KeyCase {
    const char* name;
    std::vector<int> keys;  // followed by Escape
    int selected;
    Fields after;
    std::vector<std::string> effects;  // Escape's own create.mp3 included
};

TEST_F(OptionsScreen, KeysStepTheSelectedRowAndPlayTheirEffects) {
    // Defaults: merge 3, 400 x 400, volumes 1, speed 3.
    const KeyCase cases[] = {
        {"starts on row 1", {}, 1, {3, 400, 400, 1.0, 1.0, 3}, {create}},
        {"up on row 1 stays", {key_up}, 1, {3, 400, 400, 1.0, 1.0, 3}, {down, create}},
        {"down stops on row 6",
         {key_down, key_down, key_down, key_down, key_down, key_down}, 6,
         {3, 400, 400, 1.0, 1.0, 3}, {down, down, down, down, down, down, create}},
        {"tab wraps from row 6 to row 1",
         {key_down, key_down, key_down, key_down, key_down, key_tab}, 1,
         {3, 400, 400, 1.0, 1.0, 3}, {down, down, down, down, down, down, create}},
        {"right raises merge count, left lowers it",
         {key_right, key_right, key_left}, 1, {4, 400, 400, 1.0, 1.0, 3},
         {levelup, levelup, levelup, create}},
        {"right on merge count 5 stays 5", {key_right, key_right, key_right}, 1,
         {5, 400, 400, 1.0, 1.0, 3}, {levelup, levelup, levelup, create}},
        {"tab then left lowers speed on row 6",
         {key_tab, key_tab, key_tab, key_tab, key_tab, key_left, key_left}, 6,
         {3, 400, 400, 1.0, 1.0, 1}, {down, down, down, down, down, levelup, levelup, create}},
        {"left on sound volume", {key_down, key_down, key_down, key_down, key_left}, 5,
         {3, 400, 400, 1.0, 0.9, 3}, {down, down, down, down, levelup, create}},
        {"other keys change nothing and play nothing", {'a', key_f1, key_delete, key_home}, 1,
         {3, 400, 400, 1.0, 1.0, 3}, {create}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto keys = c.keys;
        keys.push_back(key_escape);
        auto commands = run_keys(keys);
        EXPECT_EQ(fields(), c.after);
        EXPECT_EQ(effect_files(commands), c.effects);
        EXPECT_EQ(highlighted_rows(), std::vector<int>{c.selected});
        // clamp_settings runs after every key, whatever it was.
        EXPECT_EQ(music_volume_commands(commands).size(), keys.size());
    }
}

TEST_F(OptionsScreen, SpaceBackspaceEnterAndEscapeAllLeaveAndSave) {
    for (int leave : {key_space, key_backspace, key_enter, key_escape}) {
        SCOPED_TRACE(leave);
        SetUp();
        dir.write("glomix.ini", "");
        auto commands = run_keys({key_right, leave});
        EXPECT_EQ(last_key, key_escape) << "every leaving key ends as Escape";
        EXPECT_EQ(effect_files(commands), (std::vector<std::string>{levelup, create}));
        auto ini = lines_of(dir.read("glomix.ini"));
        ASSERT_EQ(ini.size(), 8u);
        EXPECT_EQ(ini[2], "4");
    }
}

TEST_F(OptionsScreen, LeavingReloadsTheImagesAndTheCaptionIsTheOptionsCaption) {
    ASSERT_EQ(gfx_image_width(option_image), 1) << "no pictures in the folder yet";
    dir.seed_data();
    run_keys({key_escape});
    EXPECT_EQ(gfx_image_width(option_image), 400);
    EXPECT_EQ(gfx_image_width(ball_strip), 400);
    EXPECT_EQ(ui_text.window_caption, "Glomix - Option");
    EXPECT_EQ(kit_test::caption(), "Glomix - Option");
}

TEST_F(OptionsScreen, MergeCountBoundsFollowTheSettings) {
    struct Case {
        const char* name;
        int min, max, start;
        std::vector<int> keys;  // on row 1, followed by Escape
        int after;
    };
    const Case cases[] = {
        {"normal bounds stop at 2", 2, 5, 3, {key_left, key_left, key_left}, 2},
        {"hidden mode goes down to 1", 1, 50, 3, {key_left, key_left, key_left}, 1},
        {"hidden mode goes up to 50", 1, 50, 49, {key_right, key_right}, 50},
        {"hidden mode keeps 9", 1, 50, 9, {}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        settings.merge_count_min = c.min;
        settings.merge_count_max = c.max;
        settings.merge_count = c.start;
        auto keys = c.keys;
        keys.push_back(key_escape);
        run_keys(keys);
        EXPECT_EQ(settings.merge_count, c.after);
        EXPECT_EQ(lines_of(dir.read("glomix.ini")).at(2), std::to_string(c.after));
    }
}

TEST_F(OptionsScreen, MergeCountNineFromTheFileIsClampedByTheFirstKey) {
    dir.write("glomix.ini", "lg\\zh_cn.lg\r\nguest\r\n9\r\n400\r\n400\r\n1\r\n1\r\n3\r\n");
    load_settings();
    ASSERT_EQ(settings.merge_count, 9);
    run_keys({key_down, key_escape});
    EXPECT_EQ(settings.merge_count, 5);
    EXPECT_EQ(lines_of(dir.read("glomix.ini")).at(2), "5");
}

// Stored values far out of bounds step wide: one step from the int's own ends
// lands on the clamp's bound instead of overflowing. The wheel over a row
// selects and steps it in one message, before any clamp has run.
TEST_F(OptionsScreen, AStepFromAnExtremeStoredValueLandsOnTheBound) {
    struct Case {
        int row, stored, notches, after;  // notches < 0 (towards the player) raise
    } cases[] = {
        {1, INT_MAX, -1, 5}, {1, INT_MIN, 1, 2}, {6, INT_MAX, -1, 20}, {6, INT_MIN, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " from " + std::to_string(c.stored));
        SetUp();
        int& field = c.row == 1 ? settings.merge_count : settings.speed;
        field = c.stored;
        const int y = py(0.35 + 0.1 * (c.row - 1));
        script_when_idle({[&] { kit_test::wheel(200, y, c.notches); },
                          [] { kit_test::press_key(key_escape); }});
        options_screen();
        EXPECT_EQ(field, c.after);
    }
}

TEST_F(OptionsScreen, WidthAtItsMaximumStaysWithoutRecreatingTheWindow) {
    open_test_window(1200, 400);
    media_test::take_recorded();
    // Re-creating the window would drop the queued Escape and never return.
    auto commands = run_keys({key_down, key_right, key_escape});
    EXPECT_EQ(settings.width, 1200);
    EXPECT_EQ(kit_test::window_width(), 1200);
    EXPECT_EQ(effect_files(commands), (std::vector<std::string>{down, levelup, create}));
    EXPECT_EQ(music_volume_commands(commands).size(), 3u);
}

// The window never grows past the usable area of the screen, its frame
// included (an unknown frame counts as 40 pixels above, 4 on the other
// sides). A stored size that does not fit opens at the largest that does; the
// figure shows the window's size and the file keeps the stored size until a
// step changes the window's.
TEST_F(OptionsScreen, TheWindowFitsTheScreenAndAStoredSizeTooLargeIsKept) {
    struct Case {
        const char* name;
        int area_w, area_h;  // the usable area
        int stored_w, stored_h;
        std::vector<int> keys;  // after the options open (width is row 2, height row 3)
        int window_w, window_h;  // and the figures the screen shows
        int kept_w, kept_h;      // in glomix.ini
    } cases[] = {
        {"too high: opens at what fits, kept as stored", 1600, 1000, 1200, 1200, {key_escape}, 1200, 956, 1200, 1200},
        {"a step up that cannot grow it changes nothing", 1600, 1000, 1200, 1200,
         {key_down, key_down, key_right, key_escape}, 1200, 956, 1200, 1200},
        {"a step down is from the window's size", 1600, 1000, 1200, 1200, {key_down, key_down, key_left, key_escape},
         1200, 906, 1200, 906},
        {"width steps stop at the screen", 1000, 1600, 850, 400,
         {key_down, key_right, key_right, key_right, key_right, key_escape}, 992, 400, 992, 400},
        {"height steps stop at the screen", 1600, 1000, 400, 850,
         {key_down, key_down, key_right, key_right, key_right, key_escape}, 400, 956, 400, 956},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("glomix.ini");  // a save keeps what the file holds of fields left alone
        reset_globals();
        open_test_window(c.stored_w, c.stored_h);
        kit_test::set_usable_area(0, 0, c.area_w, c.area_h);
        reopen_window();
        std::vector<std::function<void()>> script;
        for (int k : c.keys) script.push_back([k] { kit_test::press_key(k); });
        script_when_idle(script);
        options_screen();
        EXPECT_EQ(shown_setting(2), c.window_w);
        EXPECT_EQ(shown_setting(3), c.window_h);
        EXPECT_EQ(kit_test::window_width(), c.window_w);
        EXPECT_EQ(kit_test::window_height(), c.window_h);
        EXPECT_EQ(kit_test::surface_height(), c.window_h);
        const auto lines = lines_of(dir.read("glomix.ini"));
        EXPECT_EQ(lines.at(3), std::to_string(c.kept_w));
        EXPECT_EQ(lines.at(4), std::to_string(c.kept_h));
    }
}

struct MouseCase {
    const char* name;
    std::vector<std::function<void()>> script;  // then a click on the title leaves
    int selected;
    Fields after;
    std::vector<std::string> effects;  // the leaving click's create.mp3 included
};

// Row centres at 400 x 400: row r at y = 100 + 40 r; bands are 40 pixels.
int row_y(int row) { return 100 + 40 * row; }

// Keys are always served before mouse messages, so in each script the keys
// act first and the mouse messages after them.
TEST_F(OptionsScreen, MouseFollowsThePointerRowAndStepsTheSelectedRow) {
    using namespace kit_test;
    const MouseCase cases[] = {
        {"pointer never in a band: after keys, any message brings row 1 back",
         {[] { press_key(key_down); }, [] { press_key(key_down); }, [] { press_key(key_down); },
          [] { move_mouse(200, 20); }},
         1, {3, 400, 400, 1.0, 1.0, 3}, {down, down, down, down, create}},
        {"the last band the pointer was in wins, also from outside all bands",
         {[] { press_key(key_down); }, [] { press_key(key_down); },
          [] { move_mouse(200, row_y(5)); }, [] { move_mouse(210, row_y(5) + 5); },
          [] { move_mouse(200, 395); }},
         5, {3, 400, 400, 1.0, 1.0, 3}, {down, down, down, create}},
        {"a band edge is in no band", {[] { move_mouse(200, 240); }}, 1,
         {3, 400, 400, 1.0, 1.0, 3}, {create}},
        {"left click on speed selects and raises it in the same message",
         {[] { click(200, row_y(6), button_left); }}, 6, {3, 400, 400, 1.0, 1.0, 4},
         {down, create}},
        {"right click on merge count lowers it", {[] { click(200, row_y(1), button_right); }}, 1,
         {2, 400, 400, 1.0, 1.0, 3}, {create}},
        {"middle click inside the rows changes nothing", {[] { click(200, row_y(1), button_middle); }},
         1, {3, 400, 400, 1.0, 1.0, 3}, {create}},
        {"wheel towards the player raises, away lowers",
         {[] { wheel(200, row_y(5), -1); }, [] { wheel(200, row_y(5), -1); },
          [] { wheel(200, row_y(6), 1); }},
         6, {3, 400, 400, 1.0, 1.0, 2}, {down, down, create}},
        {"wheel away on sound volume lowers it", {[] { wheel(200, row_y(5), 1); }}, 5,
         {3, 400, 400, 1.0, 0.9, 3}, {down, create}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& input : c.script) input();
        click(200, 60, button_left);
        options_screen();
        auto commands = media_test::take_recorded();
        EXPECT_EQ(fields(), c.after);
        EXPECT_EQ(effect_files(commands), c.effects);
        EXPECT_EQ(highlighted_rows(), std::vector<int>{c.selected});
    }
}

TEST_F(OptionsScreen, PressOutsideTheRowsLeavesAndSaves) {
    struct Case {
        const char* name;
        int x, y, button;
    };
    const Case cases[] = {
        {"left click on the title", 200, 60, button_left},
        {"right click below the rows", 200, 370, button_right},
        {"on the top edge of the rows", 200, 120, button_left},
        {"on the left edge of the window", 0, row_y(1), button_left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        dir.write("glomix.ini", "");
        kit_test::press_key(key_right);  // merge count 4, to see it saved
        kit_test::click(c.x, c.y, c.button);
        options_screen();
        auto effects = effect_files(media_test::take_recorded());
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects.back(), create);
        EXPECT_EQ(settings.merge_count, 4) << "the press changed nothing";
        EXPECT_EQ(lines_of(dir.read("glomix.ini")).at(2), "4");
    }
}

}  // namespace

namespace {

// Re-creating the window drops the input queued so far; the script feeds the
// next step when the screen next idles, which is right after the re-creation.
TEST(OptionsScreenResize, WidthStepRecreatesTheWindowBeforeTheNextFrame) {
    reset_globals();
    TempDir dir;
    open_test_window();
    int width_at_next_frame = 0;
    script_when_idle({[] {
                          kit_test::press_key(key_down);
                          kit_test::press_key(key_right);
                      },
                      [&] {
                          width_at_next_frame = kit_test::window_width();
                          kit_test::press_key(key_escape);
                      }});
    options_screen();
    EXPECT_EQ(width_at_next_frame, 450);
    EXPECT_EQ(kit_test::surface_width(), 450);
    EXPECT_EQ(kit_test::window_height(), 400);
    EXPECT_EQ(lines_of(dir.read("glomix.ini")).at(3), "450");
}

}  // namespace
