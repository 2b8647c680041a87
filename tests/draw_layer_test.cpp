// The drawing and input layer's pixel rules: centring, boxes, scaled images,
// font sizes, the idle loop and the mouse boxes, on the real kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/images.h"
#include "ui/input.h"
#include "ui/screen_loop.h"
#include "ui/told_lines.h"
#include "ui/window.h"

namespace {

constexpr int white = 0xFFFFFF;

void clear_window() {
    gfx_set_fill_color(white);
    gfx_fill_rect(0, 0, settings.width, settings.height);
}

std::vector<int> snapshot() {
    std::vector<int> pixels;
    for (int y = 0; y < kit_test::surface_height(); ++y) {
        for (int x = 0; x < kit_test::surface_width(); ++x) pixels.push_back(kit_test::pixel(x, y));
    }
    return pixels;
}

// Pixel (x, y) of the test background: a colour nothing else has.
int origin_colour(int x, int y) { return (x << 12) | y; }

// A 400 x 400 PNG of origin colours, written through libpng.
void write_background_png(const std::string& file) {
    std::vector<std::uint8_t> rgba(400 * 400 * 4);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const int v = origin_colour(x, y);
            std::uint8_t* p = &rgba[(y * 400 + x) * 4];
            p[0] = static_cast<std::uint8_t>(v >> 16);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v);
            p[3] = 255;
        }
    }
    write_rgba_png(file, 400, 400, rgba);
}

class DrawLayerTest : public ::testing::Test {
protected:
    void open(int w, int h) {
        reset_globals();
        open_test_window(w, h);
        clear_window();
    }
    void SetUp() override { open(400, 400); }
    TempDir dir_;
};

// draw_text puts the text's top-left corner at (W x - w div 2, H y - h div 2).
TEST_F(DrawLayerTest, DrawTextCentresOnThePointWithIntegerHalves) {
    bool saw_odd_width = false;
    for (const std::string text : {"Play", "HighScore", "Option", "l", "Exit"}) {
        const int w = gfx_text_width(text), h = gfx_text_height(text);
        saw_odd_width = saw_odd_width || (w % 2 == 1);
        clear_window();
        draw_text(text, 0.5, 0.5, 0x5454FC);
        const std::vector<int> drawn = snapshot();

        clear_window();
        gfx_set_color(0x5454FC);
        gfx_text_out(200 - w / 2, 200 - h / 2, text);
        EXPECT_EQ(drawn, snapshot()) << text;

        clear_window();
        gfx_text_out(200 - w / 2 + 1, 200 - h / 2, text);
        EXPECT_NE(drawn, snapshot()) << text << ": one pixel off must show";
    }
    EXPECT_TRUE(saw_odd_width) << "the table needs a text of odd width to check the rounding";
}

TEST_F(DrawLayerTest, TextBoxFillPaintsBlackHalfOpenOrNothing) {
    draw_text_box("", 0.1, 0.1, 0.3, 0.2, 0xFCFC54, 0);
    struct Probe {
        int x, y, colour;
    } probes[] = {{40, 40, 0}, {119, 79, 0}, {120, 50, white}, {50, 80, white}, {39, 40, white}, {40, 39, white}};
    for (const Probe& p : probes) EXPECT_EQ(kit_test::pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    clear_window();
    draw_text_box("", 0.1, 0.1, 0.3, 0.2, 0xFCFC54, 1);
    EXPECT_EQ(snapshot(), std::vector<int>(400 * 400, white)) << "fill 1 paints no box";
}

TEST_F(DrawLayerTest, NumbersDrawAsDecimalText) {
    for (int value : {-5, 0, 1234}) {
        clear_window();
        draw_number(value, 0.5, 0.5, 0);
        const std::vector<int> drawn = snapshot();
        clear_window();
        draw_text(std::to_string(value), 0.5, 0.5, 0);
        EXPECT_EQ(drawn, snapshot()) << value;
    }
    clear_window();
    draw_number(-5, 0.5, 0.5, 0);
    const std::vector<int> minus_five = snapshot();
    clear_window();
    draw_text("5", 0.5, 0.5, 0);
    EXPECT_NE(minus_five, snapshot()) << "the minus sign is drawn";
}

TEST_F(DrawLayerTest, MouseInIsStrictOnEveryEdge) {
    struct Case {
        int x, y;
        double x1, y1, x2, y2;
        bool inside;
    } cases[] = {
        {200, 100, 0.0, 0.0, 0.5, 1.0, false},  // on the right edge
        {200, 100, 0.5, 0.0, 1.0, 1.0, false},  // on the left edge
        {199, 100, 0.0, 0.0, 0.5, 1.0, true},
        {201, 100, 0.5, 0.0, 1.0, 1.0, true},
        {100, 200, 0.0, 0.0, 1.0, 0.5, false},  // on the bottom edge
        {100, 200, 0.0, 0.5, 1.0, 1.0, false},  // on the top edge
        {100, 201, 0.0, 0.5, 1.0, 1.0, true},
        {-1, 100, 0.0, 0.0, 1.0, 1.0, false},
    };
    for (const Case& c : cases) {
        MouseMessage mouse;
        mouse.x = c.x;
        mouse.y = c.y;
        EXPECT_EQ(mouse_in(mouse, c.x1, c.y1, c.x2, c.y2), c.inside)
            << c.x << "," << c.y << " in " << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

// The font follows the window's shorter side: the height in a square window
// (as ever), the width in a narrow one.
TEST_F(DrawLayerTest, FontSizeScalesWithTheShorterSideAndTheFace) {
    struct Case {
        std::string face;
        int size, width, height, expected;
    } cases[] = {
        {"Arial", 40, 400, 400, 40},   {"arial", 40, 400, 400, 32},   {"Arial", 15, 400, 400, 15},
        {"Arial", 60, 1200, 1200, 180}, {"Liberation Sans", 30, 150, 150, 9},
        {"Arial", 40, 150, 1200, 15},  {"Arial", 40, 1200, 150, 15},  {"Arial", 60, 400, 1200, 60},
        {"arial", 40, 1200, 400, 32},
    };
    for (const Case& c : cases) {
        ui_text.font_face = c.face;
        gfx_open_window(c.width, c.height);
        set_font_size(c.size);
        EXPECT_EQ(kit_test::font_height(), c.expected)
            << c.face << " " << c.size << " at " << c.width << " x " << c.height;
    }
}

// Re-opening at the window's own size makes nothing anew (the window is not
// hidden and shown again), yet does all the rest as at a new size: the surface
// is cleared, queued input is dropped, the caption and the text font are back.
TEST_F(DrawLayerTest, ReopeningClearsDropsInputAndRestoresCaptionAndFontAtAnySize) {
    for (const int width : {400, 450}) {
        SCOPED_TRACE(width);
        open(400, 400);
        gfx_set_fill_color(0xAA0000);
        gfx_fill_rect(0, 0, 400, 400);
        kit_test::press_key('a');
        kit_test::click(5, 5, button_left);
        ui_text.window_caption = "Reopened";
        gfx_set_caption("Another");
        set_font_size(settings.title_font_size);
        settings.width = width;
        reopen_window();
        EXPECT_TRUE(kit_test::window_shown());
        EXPECT_EQ(kit_test::window_width(), width);
        EXPECT_EQ(kit_test::surface_width(), width);
        for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, 399}, {200, 200}}) {
            EXPECT_EQ(kit_test::pixel(x, y), settings.background_color) << x << "," << y;
        }
        EXPECT_EQ(gfx_key_pending(), 0);
        EXPECT_EQ(gfx_mouse_pending(), 0);
        EXPECT_EQ(kit_test::caption(), "Reopened");
        EXPECT_EQ(kit_test::font_height(), settings.text_font_size);  // Arial at H = 400
    }
}

TEST_F(DrawLayerTest, WaitInputWithInputPendingDrawsNoFigure) {
    for (bool key : {true, false}) {
        clear_window();
        if (key) {
            kit_test::press_key('a');
        } else {
            kit_test::click(10, 10, button_left);
        }
        wait_input();
        EXPECT_EQ(kit_test::pixel(360, 0), white) << "no figure box";
        EXPECT_EQ(kit_test::pixel(399, 19), white);
        EXPECT_EQ(read_input().is_key, key) << "the pending input is still there to read";
    }
}

TEST_F(DrawLayerTest, IdlingShowsTheFigureAndRestoresTheTextFont) {
    set_font_size(settings.title_font_size);
    ASSERT_EQ(kit_test::font_height(), 60);
    kit_test::after_frames(300, [] { kit_test::press_key(key_enter); });
    wait_input();
    EXPECT_EQ(kit_test::font_height(), 40) << "the text font is in force after idling";
    EXPECT_DOUBLE_EQ(gfx_frame_rate(), 240.0);
    // The figure's black box over the top-right tenth and twentieth, with the figure in it.
    EXPECT_EQ(kit_test::pixel(360, 0), 0);
    EXPECT_EQ(kit_test::pixel(399, 19), 0);
    EXPECT_EQ(kit_test::pixel(359, 0), white);
    EXPECT_EQ(kit_test::pixel(360, 20), white);
    bool figure = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 360; x < 400; ++x) figure = figure || kit_test::pixel(x, y) != 0;
    }
    EXPECT_TRUE(figure);
    EXPECT_EQ(gfx_read_key(), key_enter);
}

// An idle pass draws the figure only when it would change the picture: when
// the figure is new, or when something was drawn since (perhaps over its box).
// A pass: the caption, the frame, an idle wait, one input (a key before a
// pending mouse message), then a new window when that input changed the size
// and the screen asks for it.
TEST_F(DrawLayerTest, ScreenPassRunsItsStepsInOrder) {
    struct Case {
        const char* name;
        bool key, mouse;      // what arrives once the pass idles
        bool resize, reopen;  // the input widens the window; the screen re-opens on a resize
        std::vector<std::string> steps;
        int window_width;
    } cases[] = {
        {"a key", true, false, false, true, {"draw", "key"}, 400},
        {"a mouse message", false, true, false, true, {"draw", "mouse"}, 400},
        {"a key before a mouse message", true, true, false, true, {"draw", "key"}, 400},
        {"a new size re-opens the window", true, false, true, true, {"draw", "key"}, 450},
        {"a screen that keeps its window", false, true, true, false, {"draw", "mouse"}, 400},
    };
    const std::string caption = "Glomix - Pass";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(400, 400);
        std::vector<std::string> steps;
        std::int64_t drawn_at = -1, input_at = -1;
        auto act = [&](const char* step) {
            steps.push_back(step);
            input_at = kit_test::frames_shown();
            if (c.resize) settings.width = 450;
        };
        ScreenPass pass{.caption = &caption,
                        .draw =
                            [&] {
                                steps.push_back("draw");
                                drawn_at = kit_test::frames_shown();
                                EXPECT_EQ(ui_text.window_caption, caption);
                                EXPECT_EQ(kit_test::caption(), caption);
                            },
                        .on_key = [&](int) { act("key"); },
                        .on_mouse = [&](const MouseMessage&) { act("mouse"); },
                        .reopen_on_resize = c.reopen};
        kit_test::after_frames(3, [&] {
            if (c.key) kit_test::press_key('a');
            if (c.mouse) kit_test::move_mouse(10, 10);  // one message
        });
        run_screen_pass(pass);
        EXPECT_EQ(steps, c.steps);
        EXPECT_GT(input_at, drawn_at) << "the pass idles between the frame and the input";
        EXPECT_EQ(kit_test::window_width(), c.window_width);
        EXPECT_EQ(kit_test::caption(), caption);
        EXPECT_EQ(c.key && c.mouse, gfx_mouse_pending() != 0) << "one input a pass";
        while (gfx_key_pending() || gfx_mouse_pending()) read_input();
    }
}

// Where the window system takes the window's picture while a pass idles (it
// gives the window new pixels), the pass draws its whole frame again with the
// lines told over it: by its `draw`, or by its `repaint` where it has none.
TEST_F(DrawLayerTest, AnIdlePassDrawsItsFrameAgainWhereTheWindowLostIt) {
    constexpr int frame_colour = 0x2468AC;
    struct Case {
        const char* name;
        bool has_draw, has_repaint;
        std::vector<std::string> steps;  // the key then dismisses the line and repaints
    } cases[] = {
        {"a pass that draws its frame", true, false, {"draw", "draw"}},
        {"a pass that repaints", false, true, {"repaint", "repaint"}},
        {"a pass with both draws its frame", true, true, {"draw", "draw", "repaint"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(400, 400);
        std::vector<std::string> steps;
        auto paint = [&steps](const char* step) {
            steps.push_back(step);
            gfx_set_fill_color(frame_colour);
            gfx_fill_rect(100, 100, 200, 200);
        };
        ScreenPass pass{.on_key = [](int) {}};
        if (c.has_draw) pass.draw = [&] { paint("draw"); };
        if (c.has_repaint) pass.repaint = [&] { paint("repaint"); };
        if (!c.has_draw) paint("before the pass");
        told_lines.push_back({"a line told", false});
        int before_loss = -1, after_loss = -1;
        kit_test::after_frames(3, [&] {
            before_loss = kit_test::pixel(150, 150);
            // A size of the window system's own, then the game's size back:
            // the window's pixels are new ones each time.
            kit_test::window_system_resizes(300, 300);
            kit_test::window_system_resizes(400, 400);
        });
        kit_test::after_frames(6, [&] {
            after_loss = kit_test::pixel(150, 150);
            kit_test::press_key('a');
        });
        run_screen_pass(pass);
        EXPECT_EQ(before_loss, frame_colour);
        EXPECT_EQ(after_loss, frame_colour) << "the frame is drawn again";
        if (!c.has_draw) steps.erase(steps.begin());
        EXPECT_EQ(steps, c.steps);
        int told_pixels = 0;
        for (int y = 380; y < 400; ++y) {
            for (int x = 0; x < 400; ++x) told_pixels += kit_test::pixel(x, y) == settings.selected_color;
        }
        EXPECT_GT(told_pixels, 0) << "the told line is drawn again";
        EXPECT_FALSE(gfx_picture_lost()) << "told once";
        told_lines.clear();
    }
}

// The screen's aliases turn a key before its handler sees it, and the input
// handed over is the one recorded as the last.
TEST_F(DrawLayerTest, ScreenPassHandsTheAliasedInputToTheScreen) {
    constexpr KeyAlias aliases[] = {{key_space, key_enter}, {key_backspace, key_escape}};
    struct Case {
        const char* name;
        int key;  // 0: a click at (30, 40)
        int handed;
    } cases[] = {
        {"an aliased key", key_space, key_enter},
        {"another aliased key", key_backspace, key_escape},
        {"a key the table lacks", key_enter, key_enter},
        {"a mouse message", 0, 0},
    };
    open(400, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int key = -1;
        MouseMessage mouse;
        const ScreenPass pass{.key_aliases = aliases,
                              .on_key = [&](int k) { key = k; },
                              .on_mouse = [&](const MouseMessage& m) { mouse = m; }};
        if (c.key != 0) {
            kit_test::press_key(c.key);
        } else {
            kit_test::click(30, 40, button_left);
        }
        run_screen_pass(pass);
        if (c.key != 0) {
            EXPECT_EQ(key, c.handed);
            EXPECT_EQ(last_key, c.handed);
        } else {
            EXPECT_EQ(key, -1) << "no key handed over";
            EXPECT_EQ(mouse.kind, mouse_press);
            EXPECT_EQ(mouse.x, 30);
            EXPECT_EQ(mouse.y, 40);
            EXPECT_EQ(last_mouse.kind, mouse_press);
        }
    }
}

TEST_F(DrawLayerTest, FigureIsRedrawnOnlyWhenNewOrDrawnOver) {
    auto figure_in_box = [] {
        for (int y = 0; y < 20; ++y) {
            for (int x = 360; x < 400; ++x) {
                if (kit_test::pixel(x, y) != 0) return true;
            }
        }
        return false;
    };
    draw_frame_rate();
    EXPECT_TRUE(figure_in_box());
    const std::int64_t draws = gfx_draw_count();
    draw_frame_rate();
    EXPECT_EQ(gfx_draw_count(), draws) << "the same figure, untouched: not drawn again";
    gfx_set_fill_color(0);
    gfx_fill_rect(350, 0, 400, 30);  // a screen paints over the box
    ASSERT_FALSE(figure_in_box());
    draw_frame_rate();
    EXPECT_TRUE(figure_in_box()) << "drawn over, so drawn again";
    set_font_size(settings.title_font_size);
    draw_frame_rate();
    EXPECT_EQ(kit_test::font_height(), 40) << "the text font is in force even when nothing is drawn";
}

// The whole 400 x 400 background covers the window exactly at any size.
class DrawImageTest : public DrawLayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrawImageTest, BackgroundCoversTheWindowByNearestPixel) {
    const int size = GetParam();
    open(size, size);
    write_background_png("back.png");
    KitImage* back = gfx_new_image();
    gfx_load_image(back, "back.png");
    ASSERT_EQ(gfx_image_width(back), 400);
    draw_image(back, 0, 0, 0, 0, 400, 400);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            ASSERT_EQ(kit_test::pixel(x, y), origin_colour(x * 400 / size, y * 400 / size)) << x << "," << y;
        }
    }
    // A 40-pixel block becomes (40 W) div 400 pixels.
    clear_window();
    draw_image(back, 0, 0, 40, 0, 40, 40);
    const int block = 40 * size / 400;
    for (int x = 0; x < block; ++x) EXPECT_EQ(kit_test::pixel(x, 0), origin_colour(40 + x * 40 / block, 0)) << x;
    EXPECT_EQ(kit_test::pixel(block, 0), white);
    EXPECT_EQ(kit_test::pixel(0, block), white);
    gfx_delete_image(back);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DrawImageTest, ::testing::Values(150, 400, 1200));

TEST_F(DrawLayerTest, BallStripIsTheWindowWideTenthHigh) {
    open(150, 150);
    EXPECT_EQ(gfx_image_width(ball_strip), 150);
    EXPECT_EQ(gfx_image_height(ball_strip), 15);
}

// Each ball stays round: a square of its cell's shorter side, centred in the
// cell, the rest of the cell black (left out when drawn). In a square window
// the balls fill their cells, as the whole row stretched at once did.
TEST_F(DrawLayerTest, BallsStayRoundInTheirCells) {
    struct Case {
        int width, height;
        int left, top, side;  // the first ball's square within its cell
    } cases[] = {{1200, 150, 52, 0, 15}, {150, 1200, 0, 52, 15}, {400, 400, 0, 0, 40}};
    game_fixture::write_test_images(dir_);
    for (const Case& c : cases) {
        open(c.width, c.height);
        const int cell_w = c.width / 10, cell_h = c.height / 10;
        gfx_set_fill_color(0x123456);
        gfx_fill_rect(0, 0, cell_w, cell_h);
        draw_sprite(ball_strip, 0, 0, 0, 0, cell_w, cell_h);
        int outside_changed = 0, inside_ball = 0;
        for (int y = 0; y < cell_h; ++y) {
            for (int x = 0; x < cell_w; ++x) {
                const bool in_square = x >= c.left && x < c.left + c.side && y >= c.top && y < c.top + c.side;
                const bool ball = kit_test::pixel(x, y) != 0x123456;
                if (!in_square) outside_changed += ball;
                if (in_square) inside_ball += ball;
            }
        }
        EXPECT_EQ(outside_changed, 0) << c.width << " x " << c.height;
        EXPECT_GT(inside_ball, c.side * c.side / 2) << c.width << " x " << c.height;
    }
}

TEST_F(DrawLayerTest, SpritesLeaveBlackOut) {
    write_background_png("back.png");
    KitImage* back = gfx_new_image();
    gfx_load_image(back, "back.png");
    // Source pixel (0, 0) has origin colour 0: black, the sprite key.
    draw_sprite(back, 0.25, 0.25, 0, 0, 3, 3);
    EXPECT_EQ(kit_test::pixel(100, 100), white);
    EXPECT_EQ(kit_test::pixel(101, 100), origin_colour(1, 0));
    EXPECT_EQ(kit_test::pixel(102, 102), origin_colour(2, 2));
    gfx_delete_image(back);
}

// Cutting a text to a width, at its end or (as a text field shows a long
// text) at its start, keeps whole characters: ASCII, two-byte GBK characters
// (one whose second byte reads as '@'), and stray bytes (a lead byte without a
// trail, 0x80, 0xFF).
TEST_F(DrawLayerTest, TextCutToWidthKeepsWholeGbkCharacters) {
    set_font_size(settings.small_font_size);
    const std::vector<std::string> characters = {"a", "\xD6\xD0", "W", "\xCE\xC4", "\x81\x40", "\xD7\xD6",
                                                 "\x81", " ", "\xFF", "\x80", "m", "\xB0\xA1", "\x81"};
    std::string text;
    std::vector<std::size_t> ends = {0};
    for (const auto& c : characters) {
        text += c;
        ends.push_back(text.size());
    }
    const int full = gfx_text_width(text);
    ASSERT_GT(full, 0);
    for (int max = -1; max <= full + 2; ++max) {
        SCOPED_TRACE(max);
        const std::string cut = text_cut_to_width(text, max);
        ASSERT_EQ(text.compare(0, cut.size(), cut), 0) << "a start of the text";
        const auto end = std::find(ends.begin(), ends.end(), cut.size());
        ASSERT_NE(end, ends.end()) << "ends between two characters";
        EXPECT_LE(gfx_text_width(cut), std::max(max, 0));
        if (cut.size() < text.size()) {
            EXPECT_GT(gfx_text_width(text.substr(0, *(end + 1))), max) << "one character more would fit";
        }
        const std::string tail = text_end_cut_to_width(text, max);
        ASSERT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0) << "an end of the text";
        const auto start = std::find(ends.begin(), ends.end(), text.size() - tail.size());
        ASSERT_NE(start, ends.end()) << "starts between two characters";
        EXPECT_LE(gfx_text_width(tail), std::max(max, 0));
        if (tail.size() < text.size()) {
            EXPECT_GT(gfx_text_width(text.substr(*(start - 1))), max) << "one character more would fit";
        }
    }
    EXPECT_EQ(text_cut_to_width(text, full), text);
    EXPECT_EQ(text_end_cut_to_width(text, full), text);
}

// A w x h BMP of one colour, run-length coded with 8 bits a pixel: runs of 255
// pixels, so even 8192 x 8192 takes about half a megabyte.
std::string rle_bmp(int w, int h) {
    std::string runs;
    for (int y = 0; y < h; ++y) {
        for (int left = w; left > 0; left -= 255) runs += {static_cast<char>(std::min(left, 255)), '\1'};
        runs += std::string(2, '\0');  // end of row
    }
    runs += std::string("\0\1", 2);  // end of picture
    std::string out = "BM";
    auto u16 = [&](int v) { out += {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; };
    auto u32 = [&](std::uint32_t v) { u16(static_cast<int>(v & 0xFFFF)); u16(static_cast<int>(v >> 16)); };
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    u32(offset + static_cast<std::uint32_t>(runs.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(w));
    u32(static_cast<std::uint32_t>(h));
    u16(1);
    u16(8);
    u32(1);  // run-length coded, 8 bits
    u32(static_cast<std::uint32_t>(runs.size()));
    u32(2835);
    u32(2835);
    u32(2);
    u32(0);
    out += std::string("\0\0\0\0\x99\x66\x33\0", 8);  // black, 0x336699
    return out + runs;
}

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

struct PictureCase {
    const char* label;
    const char* file;
    std::string bytes;
    int loaded_w, loaded_h;  // 1 x 1: treated as missing
};

// Each picture is bounded by its role and checked from its header, before
// anything is decoded: one beyond its bound costs nothing and is missing.
TEST(LoadImages, PicturesBeyondTheirRoleAreMissing) {
    // A BMP whose height is -2^31: its magnitude has no 32-bit value.
    const std::string int_min_height = from_hex(
        "424d3a00000000000000360000002800000001000000000000800100180000000000040000000000000000000000000000000000"
        "000000000000");
    const PictureCase cases[] = {
        {"8192 x 8192 run-length BMP as a background", "image\\menu.bmp", rle_bmp(8192, 8192), 1, 1},
        {"8192 x 8192 PNG as the ball sheet", "image\\ball.png", blank_png(8192, 8192), 1, 1},
        {"a background one column too wide", "image\\option.bmp", rle_bmp(2049, 400), 1, 1},
        {"a background one row too high", "image\\play.bmp", rle_bmp(400, 2049), 1, 1},
        {"a background at its bounds", "image\\play.bmp", rle_bmp(2048, 2048), 2048, 2048},
        {"a PNG background beyond its bounds", "image\\menu.bmp", blank_png(2049, 2049), 1, 1},
        {"a ball sheet one column too wide", "image\\ball.png", blank_png(2049, 40), 1, 1},
        {"a ball sheet one row too high", "image\\ball.png", blank_png(400, 257), 1, 1},
        {"a ball sheet at its bounds", "image\\ball.png", blank_png(2048, 256), 2048, 256},
        {"a BMP of height -2^31", "image\\menu.bmp", int_min_height, 1, 1},
        {"a top-down BMP within bounds", "image\\menu.bmp",
         [] {
             std::string bmp = game_fixture::bmp_bytes(4, 3, std::vector<int>(12, 0x123456));
             bmp[22] = static_cast<char>(0xFD);  // height -3
             for (int i = 23; i < 26; ++i) bmp[i] = static_cast<char>(0xFF);
             return bmp;
         }(),
         4, 3},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.label);
        reset_globals();
        TempDir dir;
        game_fixture::write_test_images(dir);
        dir.write(c.file, c.bytes);
        open_test_window();  // loads the images
        const std::string file = c.file;
        const KitImage* image = file == "image\\menu.bmp"     ? menu_image
                                : file == "image\\option.bmp" ? option_image
                                : file == "image\\play.bmp"   ? play_image
                                                              : ball_sheet;
        EXPECT_EQ(gfx_image_width(image), c.loaded_w);
        EXPECT_EQ(gfx_image_height(image), c.loaded_h);
        if (image == ball_sheet && c.loaded_w == 1) {
            // A missing sheet leaves a strip that draws nothing: every pixel is the key.
            gfx_stretch_to_window(0, 0, settings.width, settings.height / 10, ball_strip, 0, 0,
                                  settings.width, settings.height / 10);
            int lit = 0;
            for (int y = 0; y < settings.height / 10; ++y) {
                for (int x = 0; x < settings.width; ++x) lit += kit_test::pixel(x, y) != 0;
            }
            EXPECT_EQ(lit, 0);
        }
    }
}

}  // namespace
