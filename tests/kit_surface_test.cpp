// The kit's drawing surface: rectangles and lines painted and clipped, and
// what changed copied to the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "kit_fixture.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"

namespace {

TEST_F(KitTest, FillRectPaintsHalfOpenBoxAndClips) {
    struct Case {
        int l, t, r, b;
        int px, py;
        bool painted;
    } cases[] = {
        {10, 20, 30, 40, 10, 20, true},   // top-left corner is in
        {10, 20, 30, 40, 29, 39, true},   // last column and row inside
        {10, 20, 30, 40, 30, 25, false},  // right column excluded
        {10, 20, 30, 40, 15, 40, false},  // bottom row excluded
        {10, 20, 10, 40, 10, 25, false},  // right == left: empty
        {30, 20, 10, 40, 20, 25, false},  // right < left: empty
        {-50, -50, 5, 5, 0, 0, true},     // clipped at the origin
        {395, 395, 900, 900, 399, 399, true},
    };
    for (const Case& c : cases) {
        clear(0xFFFFFF);
        gfx_set_fill_color(0x123456);
        gfx_fill_rect(c.l, c.t, c.r, c.b);
        EXPECT_EQ(kit_test::pixel(c.px, c.py), c.painted ? 0x123456 : 0xFFFFFF)
            << "box " << c.l << "," << c.t << "," << c.r << "," << c.b << " pixel " << c.px << "," << c.py;
    }
}

TEST_F(KitTest, LineLeavesEndPixelUnpainted) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{10, 10, 50, 10}, {10, 10, 10, 50}, {10, 10, 50, 50}, {50, 30, 10, 12}, {0, 399, 399, 0}};
    for (const Case& c : cases) {
        clear(0xFFFFFF);
        gfx_set_color(0xFF0000);
        gfx_line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(kit_test::pixel(c.x1, c.y1), 0xFF0000) << c.x1 << "," << c.y1;
        EXPECT_EQ(kit_test::pixel(c.x2, c.y2), 0xFFFFFF) << c.x2 << "," << c.y2;
    }
    // Bresenham's pixels of a shallow line: one per column, none doubled.
    clear(0xFFFFFF);
    gfx_line(0, 0, 10, 3);
    const int expected_row[10] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3};
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(kit_test::pixel(x, y) == 0xFF0000, y == expected_row[x]) << x << "," << y;
        }
    }
}

TEST_F(KitTest, LineOutsideTheWindowIsClipped) {
    gfx_set_color(0x00FF00);
    gfx_line(-100, 5, 500, 5);
    EXPECT_EQ(kit_test::pixel(0, 5), 0x00FF00);
    EXPECT_EQ(kit_test::pixel(399, 5), 0x00FF00);
    gfx_line(-100, -100, -10, -1);  // entirely outside: nothing, no crash
    EXPECT_EQ(kit_test::pixel(0, 0), 0xFFFFFF);
}

TEST_F(KitTest, ShowingMergesOverlappingRectangles) {
    gfx_set_fill_color(0);
    gfx_fill_rect(0, 0, 10, 10);
    gfx_fill_rect(5, 5, 15, 15);    // overlaps: one 15 x 15 box
    gfx_fill_rect(100, 100, 102, 103);  // apart: its own 2 x 3
    const std::int64_t before = kit_test::shown_pixels();
    gfx_pace_frame(0);
    EXPECT_EQ(kit_test::shown_pixels() - before, 15 * 15 + 2 * 3);
}

// A box of the window as the kit shows it.
struct ShownBox {
    int x, y, w, h;
    bool operator==(const ShownBox&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownBox& b) {
    return out << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

// The window system may hold the window at a size other than the drawing
// surface's: only what lies on the window is sent to it, cut at its edges. (A
// box past the edge once made SDL's X11 framebuffer send the X server a
// negative width, and the X error ended the game.)
TEST_F(KitTest, ShowingSendsOnlyWhatLiesOnTheWindow) {
    const HooksRestored restore;
    static std::vector<ShownBox> shown;
    kit_hooks.box_shown = [](int x, int y, int w, int h) { shown.push_back({x, y, w, h}); };
    shown.clear();
    kit_test::window_system_resizes(300, 250);
    ASSERT_EQ(kit_test::window_width(), 300);
    ASSERT_EQ(kit_test::surface_width(), 400);
    gfx_pace_frame(0);
    EXPECT_EQ(shown, (std::vector<ShownBox>{{0, 0, 300, 250}})) << "the window asked to be painted again";

    struct Case {
        const char* what;
        int left, top, right, bottom;
        std::vector<ShownBox> shown;
    };
    const Case cases[] = {
        {"on the window", 10, 10, 20, 30, {{10, 10, 10, 20}}},
        {"across the right edge", 290, 0, 340, 20, {{290, 0, 10, 20}}},
        {"across the bottom right corner", 280, 240, 320, 260, {{280, 240, 20, 10}}},
        {"past the right edge (the frames-per-second box)", 360, 0, 400, 20, {}},
        {"below the bottom edge", 0, 300, 50, 320, {}},
    };
    gfx_set_fill_color(0x123456);
    for (const Case& c : cases) {
        shown.clear();
        gfx_fill_rect(c.left, c.top, c.right, c.bottom);
        gfx_pace_frame(0);
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// What the window system does to the window and whether the picture drawn
// survives it. Where SDL gives the window new pixels, the picture is gone: the
// kit clears them to the background colour, shows all of them and tells the
// game once, which then draws it all again.
TEST_F(KitTest, ThePictureSurvivesWhatLeavesTheWindowItsPixels) {
    const HooksRestored restore;
    static std::vector<ShownBox> shown;
    kit_hooks.box_shown = [](int x, int y, int w, int h) { shown.push_back({x, y, w, h}); };
    constexpr int drawn = 0x123456, background = 0x345678;
    struct Case {
        const char* what;
        void (*happens)();
        bool lost;     // the game is told
        bool cleared;  // the picture is the background colour
        std::vector<ShownBox> shown;  // at the next frame
    } cases[] = {
        {"the window is exposed (shown again by the desktop)", [] { kit_test::desktop_shows_window(); }, false,
         false, {{0, 0, 400, 400}}},
        {"the window system gives it a size of its own", [] { kit_test::window_system_resizes(300, 250); }, true,
         true, {{0, 0, 300, 250}}},
        {"a size of its own, then the game's back (a maximize undone)",
         [] {
             kit_test::window_system_resizes(300, 250);
             kit_test::window_system_resizes(400, 400);
         },
         true, true, {{0, 0, 400, 400}}},
        // Cleared as gfx_open_window promises: the game draws it all anyway.
        {"the game itself re-opens the window at another size", [] { gfx_open_window(300, 300); }, false, true,
         {{0, 0, 300, 300}}},
        {"nothing", [] {}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx_set_background_color(background);
        gfx_open_window(400, 400);
        gfx_set_fill_color(drawn);
        gfx_fill_rect(10, 10, 20, 20);
        gfx_pace_frame(0);
        ASSERT_FALSE(gfx_picture_lost());
        shown.clear();
        c.happens();
        gfx_pace_frame(0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(gfx_picture_lost(), c.lost);
        EXPECT_FALSE(gfx_picture_lost()) << "told once";
        EXPECT_EQ(kit_test::pixel(15, 15), c.cleared ? background : drawn);
        EXPECT_EQ(kit_test::surface_width(), gfx_surface_width());
    }
    gfx_set_background_color(0);
}

}  // namespace
