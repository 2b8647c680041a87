#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/board.h"
#include "screens/high_score_screen.h"
#include "records/high_scores.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/level_colors.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

const std::string down = "sound\\down.mp3";
const std::string create = "sound\\create.mp3";

// One scripted input; mouse inputs happen at the window's centre.
struct Input {
    enum Kind { key, wheel, click, move } kind;
    int value = 0;  // key code, wheel notches or mouse button
};
Input key(int code) { return {Input::key, code}; }
Input wheel(int notches) { return {Input::wheel, notches}; }
Input click(int button) { return {Input::click, button}; }
Input move() { return {Input::move, 0}; }

void play(const std::vector<Input>& script) {
    int x = 150;
    for (const Input& in : script) {
        switch (in.kind) {
            case Input::key: kit_test::press_key(in.value); break;
            case Input::wheel: kit_test::wheel(200, 200, in.value); break;
            case Input::click: kit_test::click(200, 200, in.value); break;
            case Input::move: kit_test::move_mouse(x += 10, 120); break;
        }
    }
}

// The files of the effects started, in order.
std::vector<std::string> sounds_played() {
    std::vector<std::string> files;
    for (const std::string& command : media_test::take_recorded()) {
        const std::string open = "open ";
        const std::size_t alias = command.find(" alias ");
        if (command.rfind(open, 0) == 0 && alias != std::string::npos) {
            files.push_back(command.substr(open.size(), alias - open.size()));
        }
    }
    return files;
}

// The stage of entry p: any nine entries in a row have nine different colours.
int stage_of(int p) { return 2 + (p - 1) % 9; }

// n entries in table order with descending scores; entry p is named "p<p>".
void fill_table(int n) {
    high_scores.count = n;
    for (int p = 1; p <= n; ++p) {
        high_scores.entries[p] = {"p" + std::to_string(p), 1000 - p, stage_of(p), 3};
    }
}

constexpr int row_slots = 9;

// The colour of each row slot of the frame on the surface, top down, read
// from its rank and merge count: the one stage colour the slot shows, 0 when
// it shows none (an empty slot), -1 when it shows more than one.
std::vector<int> row_colours() {
    std::vector<int> colours;
    for (int slot = 0; slot < row_slots; ++slot) {
        const double y = (slot + 4) / 13.0;
        int found = 0;
        for (int p = 1; p <= row_slots; ++p) {
            const int colour = level_colors[stage_of(p)];
            if (box_shows(0.0, y - 0.015, 0.25, y + 0.015, colour)) found = found == 0 ? colour : -1;
        }
        colours.push_back(found);
    }
    return colours;
}

// What row_colours reads when entries first..last are shown.
std::vector<int> colours_of_rows(int first, int last) {
    std::vector<int> colours;
    for (int slot = 0; slot < row_slots; ++slot) {
        const int p = first + slot;
        colours.push_back(p <= last ? level_colors[stage_of(p)] : 0);
    }
    return colours;
}

struct ScreenCase {
    const char* label;
    int entries;
    std::vector<Input> script;  // the screen must leave by its end
    int first_shown;            // table positions of the rows of the last frame drawn
    int last_shown;
    std::vector<std::string> sounds;
};

TEST(HighScoreScreen, KeysWheelAndButtons) {
    const ScreenCase cases[] = {
        {"empty table: moves play but nothing moves", 0,
         {key(key_up), key(key_down), key(key_tab), key(key_left), key(key_right), key(key_escape)},
         1, 0, {down, down, down, down, down, create}},
        {"empty table: the wheel plays but nothing moves", 0,
         {wheel(1), wheel(-1), click(button_left)}, 1, 0, {down, down, create}},
        {"five entries: keys never move them", 5,
         {key(key_down), key(key_tab), key(key_up), key(key_right), key(key_escape)},
         1, 5, {down, down, down, down, create}},
        {"five entries: the wheel never moves them", 5,
         {wheel(-1), wheel(1), click(button_left)}, 1, 5, {down, down, create}},
        {"twelve: three Downs show 4 to 12", 12,
         {key(key_down), key(key_down), key(key_down), key(key_escape)},
         4, 12, {down, down, down, create}},
        {"twelve: a fourth Down stops at the end and still plays", 12,
         {key(key_down), key(key_down), key(key_down), key(key_down), key(key_escape)},
         4, 12, {down, down, down, down, create}},
        {"twelve: Tab at the end wraps to the top", 12,
         {key(key_down), key(key_down), key(key_down), key(key_tab), key(key_escape)},
         1, 9, {down, down, down, down, create}},
        {"twelve: Tab steps down", 12, {key(key_tab), key(key_tab), key(key_escape)},
         3, 11, {down, down, create}},
        {"twelve: Right and Left act as Down and Up", 12,
         {key(key_right), key(key_right), key(key_right), key(key_left), key(key_escape)},
         3, 11, {down, down, down, down, create}},
        {"twelve: Up at the top stays", 12, {key(key_up), key(key_escape)}, 1, 9, {down, create}},
        {"twelve: wheel up at the top stays", 12, {wheel(1), click(button_left)},
         1, 9, {down, create}},
        {"twelve: wheel down stops at the bottom", 12,
         {wheel(-1), wheel(-1), wheel(-1), wheel(-1), click(button_left)},
         4, 12, {down, down, down, down, create}},
        {"twelve: wheel down then up", 12,
         {wheel(-1), wheel(-1), wheel(1), click(button_left)}, 2, 10, {down, down, down, create}},
        {"a letter changes nothing and plays nothing", 12,
         {key(key_down), key('a'), key('Z'), key(key_escape)}, 2, 10, {down, create}},
        {"pointer moves change nothing", 12, {move(), move(), click(button_left)},
         1, 9, {create}},
        // A leaving input ends the screen: what follows it is never read.
        {"Space leaves", 12, {key(key_space), key(key_down), key(key_escape)}, 1, 9, {create}},
        {"Enter leaves", 12, {key(key_enter), key(key_down), key(key_escape)}, 1, 9, {create}},
        {"Backspace leaves", 12, {key(key_backspace), key(key_down), key(key_escape)},
         1, 9, {create}},
        {"Escape leaves", 12, {key(key_escape), key(key_down), key(key_escape)}, 1, 9, {create}},
        {"left button leaves", 12, {click(button_left), wheel(-1), click(button_left)},
         1, 9, {create}},
        {"right button leaves", 12, {click(button_right), wheel(-1), click(button_left)},
         1, 9, {create}},
        {"middle button leaves", 12, {click(button_middle), wheel(-1), click(button_left)},
         1, 9, {create}},
    };
    reset_globals();
    TempDir dir;
    open_test_window();
    media_test::record(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kit_test::reset();
        sounds_played();
        fill_table(c.entries);
        play(c.script);
        high_score_screen();
        EXPECT_EQ(row_colours(), colours_of_rows(c.first_shown, c.last_shown));
        EXPECT_EQ(sounds_played(), c.sounds);
        // A leaving key is stored after its translation into Escape.
        if (c.script.front().kind == Input::key && c.sounds.size() == 1) {
            EXPECT_EQ(last_key, key_escape);
        }
    }
    media_test::record(false);
}

TEST(HighScoreScreen, OpeningSortsTheTableButLeavesTheFile) {
    reset_globals();
    TempDir dir;
    for (auto [name, score] : {std::pair{"low", 3}, {"high", 10}, {"mid", 7}, {"high too", 10}}) {
        board.score = score;
        add_high_score(name, board.score, board.stage);
    }
    save_high_scores();
    const std::string saved = dir.read("highscore.db");
    open_test_window();
    play({key(key_escape)});
    high_score_screen();
    ASSERT_EQ(high_scores.count, 4);
    EXPECT_EQ(high_scores.entries[1].name, "high");
    EXPECT_EQ(high_scores.entries[2].name, "high too");
    EXPECT_EQ(high_scores.entries[3].name, "mid");
    EXPECT_EQ(high_scores.entries[4].name, "low");
    EXPECT_EQ(dir.read("highscore.db"), saved);
}

TEST(HighScoreScreen, RowColourFollowsTheStageAndStaysInsideTheTable) {
    const std::pair<int, int> cases[] = {
        {0, level_colors[0]},   {1, level_colors[1]},      {5, level_colors[5]},
        {11, level_colors[11]}, {12, level_colors[11]},    {1000, level_colors[11]},
        {-1, level_colors[0]},  {INT_MIN, level_colors[0]}, {INT_MAX, level_colors[11]},
    };
    for (auto [stage, colour] : cases) EXPECT_EQ(high_score_row_color(stage), colour) << stage;
}

// Pixels of exactly `colour` in the box [x0, x1) x [y0, y1).
int count_pixels(int colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += kit_test::pixel(x, y) == colour;
    }
    return n;
}

TEST(HighScoreScreen, FrameShowsTitleAndRowsInTheirColours) {
    reset_globals();
    TempDir dir;  // no images: the background is a blank copy
    high_scores.count = 2;
    high_scores.entries[1] = {"WWWW", 8888, 2, 4};
    high_scores.entries[2] = {"MMMM", 7777, 5, 4};
    open_test_window(400, 400);
    play({key(key_escape)});
    high_score_screen();

    EXPECT_EQ(kit_test::caption(), ui_text.high_score_caption);
    EXPECT_EQ(ui_text.window_caption, ui_text.high_score_caption);
    set_font_size(settings.text_font_size);
    const int text_font = kit_test::font_height();
    // The screen leaves the normal text font in force.
    set_font_size(settings.title_font_size);
    ASSERT_NE(kit_test::font_height(), text_font);
    play({key(key_escape)});
    high_score_screen();
    EXPECT_EQ(kit_test::font_height(), text_font);

    EXPECT_GT(count_pixels(settings.title_color, 100, 45, 300, 75), 0) << "title";
    const int green = level_colors[2];
    const int red = level_colors[5];
    const int row0 = py(4 / 13.0);
    const int row1 = py(5 / 13.0);
    // Rank, merge count, name and score columns around x 0.05, 0.15, 0.5, 0.85.
    const std::pair<int, int> columns[] = {{5, 35}, {48, 72}, {150, 250}, {300, 380}};
    for (auto [x0, x1] : columns) {
        SCOPED_TRACE(x0);
        EXPECT_GT(count_pixels(green, x0, row0 - 6, x1, row0 + 6), 0);
        EXPECT_EQ(count_pixels(red, x0, row0 - 6, x1, row0 + 6), 0);
        EXPECT_GT(count_pixels(red, x0, row1 - 6, x1, row1 + 6), 0);
        EXPECT_EQ(count_pixels(green, x0, row1 - 6, x1, row1 + 6), 0);
    }
    // Nothing between the columns of the top row.
    EXPECT_EQ(count_pixels(green, 80, row0 - 6, 140, row0 + 6), 0);
}

std::vector<int> frame_pixels() {
    std::vector<int> pixels;
    for (int y = 0; y < settings.height; ++y) {
        for (int x = 0; x < settings.width; ++x) pixels.push_back(kit_test::pixel(x, y));
    }
    return pixels;
}

// A name wider than its column is drawn cut to it: compared with the same row
// under an empty name, nothing changes left of a quarter of the width (rank and
// merge count) or right of three quarters (score). The stored name stays whole.
TEST(HighScoreScreen, ALongNameStaysInItsColumn) {
    std::string chinese;
    std::string mixed = "W";
    for (int i = 0; i < 12; ++i) chinese += "\xD6\xD0";  // 12 x the GBK character for "middle"
    for (int i = 0; i < 8; ++i) mixed += "\xCE\xC4W";
    const std::string names[] = {std::string(24, 'W'), chinese, mixed};
    for (int size : {150, 400, 1200}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::to_string(size) + " wide, name of " + std::to_string(name.size()) + " bytes");
            reset_globals();
            TempDir dir;
            open_test_window(size, size);
            high_scores.count = 1;
            high_scores.entries[1] = {"", 0, 5, 3};
            play({key(key_escape)});
            high_score_screen();
            const std::vector<int> unnamed = frame_pixels();
            high_scores.entries[1].name = name;
            play({key(key_escape)});
            high_score_screen();
            const std::vector<int> named = frame_pixels();

            int outside = 0;
            int inside = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const bool changed = named[y * size + x] != unnamed[y * size + x];
                    (4 * x < size || 4 * x >= 3 * size ? outside : inside) += changed;
                }
            }
            EXPECT_EQ(outside, 0) << "pixels of the name in the neighbouring columns";
            EXPECT_GT(inside, 0) << "the name is drawn";
            EXPECT_EQ(high_scores.entries[1].name, name);
        }
    }
}

}  // namespace
