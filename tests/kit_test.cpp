// The SDL2 kit: drawing, images, input translation, pacing, random numbers and
// the window's life, checked through the kit's own read-back seams.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "rules/reference_random.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/testing/kit_test.h"

namespace {

// A fresh 400 x 400 headless window cleared to white, everything shown.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        open_test_window(400, 400);
        clear(0xFFFFFF);
    }

    static void clear(int colour) {
        gfx_set_fill_color(colour);
        gfx_fill_rect(0, 0, kit_test::surface_width(), kit_test::surface_height());
        gfx_pace_frame(0);
    }

    TempDir dir_;
};

// The kit's hooks as they were, put back when the test ends.
struct HooksRestored {
    KitHooks saved = kit_hooks;
    ~HooksRestored() { kit_hooks = saved; }
};

// A 10 x 10 box shown at the first rate, then a 20 x 20 one at the second:
// 100 and then 500 pixels to show.
void paint_two_frames(double first_rate, double second_rate) {
    gfx_set_fill_color(0x123456);
    gfx_fill_rect(0, 0, 10, 10);
    gfx_pace_frame(first_rate);
    gfx_fill_rect(0, 0, 20, 20);
    gfx_pace_frame(second_rate);
}

// The colour that tells a test pixel's origin.
int coordinate(int x, int y) { return (x << 12) | y; }

// ---------------------------------------------------------------- drawing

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

// ----------------------------------------------------------------- images

TEST_F(KitTest, NewImagesAreBlackAndAtLeastOnePixel) {
    struct Case {
        int w, h, want_w, want_h;
    } cases[] = {{5, 7, 5, 7}, {0, 0, 1, 1}, {-3, 4, 1, 4}};
    for (const Case& c : cases) {
        KitImage* image = gfx_new_image(c.w, c.h);
        EXPECT_EQ(gfx_image_width(image), c.want_w);
        EXPECT_EQ(gfx_image_height(image), c.want_h);
        gfx_stretch_to_window(0, 0, 1, 1, image, 0, 0, 1, 1);
        EXPECT_EQ(kit_test::pixel(0, 0), 0);
        gfx_delete_image(image);
    }
    KitImage* one = gfx_new_image();
    EXPECT_EQ(gfx_image_width(one), 1);
    EXPECT_EQ(gfx_image_height(one), 1);
    gfx_delete_image(one);
}

// Loads a picture with known pixels: a PNG whose zero-alpha pixels become 0.
TEST_F(KitTest, PngLoadsWithZeroAlphaAsZero) {
    // 3 x 2: opaque red, transparent white, half-transparent blue / green, transparent red, opaque white
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 255, 255, 255, 0,   0,   0,   255, 128,
                                      0,   255, 0, 255, 255, 0,   0,   0, 255, 255, 255, 255};
    write_rgba_png("tiny.png", 3, 2, rgba);
    KitImage* image = gfx_new_image();
    gfx_load_image(image, "tiny.png");
    ASSERT_EQ(gfx_image_width(image), 3);
    ASSERT_EQ(gfx_image_height(image), 2);
    gfx_stretch_to_window(0, 0, 3, 2, image, 0, 0, 3, 2);
    const int expected[2][3] = {{0xFF0000, 0, 0x0000FF}, {0x00FF00, 0, 0xFFFFFF}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(kit_test::pixel(x, y), expected[y][x]) << x << "," << y;
    }
    gfx_delete_image(image);
}

TEST_F(KitTest, BadImageFilesLeaveTheImageAsItWas) {
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    write_rgba_png("good.png", 4, 4, rgba);
    std::string good = dir_.read("good.png");
    dir_.write("cut.png", good.substr(0, good.size() / 2));
    std::string corrupt = good;
    for (std::size_t i = 40; i < corrupt.size(); i += 3) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    dir_.write("corrupt.png", corrupt);
    dir_.write("text.bmp", "not a picture at all");
    dir_.write("empty.bmp", "");
    // A BMP header claiming 100000 x 100000 pixels.
    std::string huge = "BM" + std::string(12, '\0');
    huge += std::string("\x28\0\0\0", 4) + std::string("\xA0\x86\x01\0", 4) + std::string("\xA0\x86\x01\0", 4);
    huge += std::string(40, '\0');
    dir_.write("huge.bmp", huge);
    for (const char* file : {"missing.png", "cut.png", "corrupt.png", "text.bmp", "empty.bmp", "huge.bmp"}) {
        KitImage* image = gfx_new_image();
        gfx_load_image(image, file);
        EXPECT_EQ(gfx_image_width(image), 1) << file;
        EXPECT_EQ(gfx_image_height(image), 1) << file;
        gfx_delete_image(image);
    }
}

TEST_F(KitTest, BmpLoadsThroughItsDesignPath) {
    // 2 x 2, 24-bit, bottom-up rows padded to 4 bytes.
    std::string bmp = "BM";
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    std::string pixels;
    // bottom row: blue, green; top row: red, white (BGR order)
    pixels += std::string("\xFF\x00\x00\x00\xFF\x00", 6) + std::string(2, '\0');
    pixels += std::string("\x00\x00\xFF\xFF\xFF\xFF", 6) + std::string(2, '\0');
    bmp += le32(54 + pixels.size()) + le32(0) + le32(54);
    bmp += le32(40) + le32(2) + le32(2) + le16(1) + le16(24) + le32(0) + le32(pixels.size()) + le32(2835) +
           le32(2835) + le32(0) + le32(0);
    bmp += pixels;
    dir_.write("image\\two.bmp", bmp);
    KitImage* image = gfx_new_image();
    gfx_load_image(image, "image\\two.bmp");
    ASSERT_EQ(gfx_image_width(image), 2);
    gfx_stretch_to_window(0, 0, 2, 2, image, 0, 0, 2, 2);
    EXPECT_EQ(kit_test::pixel(0, 0), 0xFF0000);
    EXPECT_EQ(kit_test::pixel(1, 0), 0xFFFFFF);
    EXPECT_EQ(kit_test::pixel(0, 1), 0x0000FF);
    EXPECT_EQ(kit_test::pixel(1, 1), 0x00FF00);
    gfx_delete_image(image);
}

// A loaded picture is kept for the file it came from, so loading the same file
// again costs nothing: another file at the path must still be decoded, and
// drawing into one loaded image must leave the next load of the file as it was.
// The game's own pictures are long settled (old enough to be kept).
TEST_F(KitTest, KeptPicturesFollowTheFileAndStayUntouched) {
    namespace fs = std::filesystem;
    // The picture stretched over the window, sampled on a grid.
    auto shown = [](KitImage* image) {
        const int w = gfx_image_width(image), h = gfx_image_height(image);
        gfx_stretch_to_window(0, 0, 400, 400, image, 0, 0, w, h);
        std::vector<int> samples;
        for (int y = 0; y < 400; y += 23) {
            for (int x = 0; x < 400; x += 19) samples.push_back(kit_test::pixel(x, y));
        }
        return samples;
    };
    auto loaded = [](const std::string& file) {
        KitImage* image = gfx_new_image();
        gfx_load_image(image, file);
        return image;
    };
    const std::string menu = data_dir() + "/image/menu.bmp", option = data_dir() + "/image/option.bmp";
    KitImage* reference = loaded(option);
    const std::vector<int> option_shown = shown(reference);
    gfx_delete_image(reference);
    fs::create_symlink(menu, "picture.bmp");
    KitImage* first = loaded("picture.bmp");
    const std::vector<int> menu_shown = shown(first);
    ASSERT_GT(gfx_image_width(first), 1);
    ASSERT_NE(menu_shown, option_shown);
    // Drawn over with black.
    KitImage* black = gfx_new_image(1, 1);
    gfx_stretch_image(first, 0, 0, gfx_image_width(first), gfx_image_height(first), black, 0, 0, 1, 1);
    EXPECT_EQ(shown(first), std::vector<int>(menu_shown.size(), 0));
    KitImage* second = loaded("picture.bmp");
    EXPECT_EQ(shown(second), menu_shown) << "drawing into one image changed the kept picture";
    // The same path, now another file.
    fs::remove("picture.bmp");
    fs::create_symlink(option, "picture.bmp");
    KitImage* third = loaded("picture.bmp");
    EXPECT_EQ(shown(third), option_shown) << "the path's former picture was used";
    for (KitImage* image : {first, second, third, black}) gfx_delete_image(image);
}

// An image filled with coordinate colours, made from the window's own pixels.
class KitImageTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        source_ = gfx_new_image(40, 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                gfx_set_fill_color(coordinate(x, y));
                gfx_fill_rect(x, y, x + 1, y + 1);
            }
        }
        // Copy the painted window corner into the image by a 1:1 stretch of a
        // window snapshot: save and reload it as PNG.
        ASSERT_TRUE(kit_test::save_png("window.png"));
        KitImage* window = gfx_new_image();
        gfx_load_image(window, "window.png");
        ASSERT_EQ(gfx_image_width(window), 400);
        gfx_stretch_image(source_, 0, 0, 40, 40, window, 0, 0, 40, 40);
        gfx_delete_image(window);
        clear(0xFFFFFF);
    }
    void TearDown() override { gfx_delete_image(source_); }
    KitImage* source_ = nullptr;
};

TEST_F(KitImageTest, StretchMapsEachPixelToTheNearestSource) {
    struct Case {
        int dw, dh, sx, sy, sw, sh;
    } cases[] = {{40, 40, 0, 0, 40, 40}, {15, 15, 0, 0, 40, 40}, {120, 90, 0, 0, 40, 40},
                 {7, 33, 5, 2, 30, 31},  {40, 10, 10, 0, 20, 40}};
    for (const Case& c : cases) {
        clear(0xFFFFFF);
        gfx_stretch_to_window(3, 4, c.dw, c.dh, source_, c.sx, c.sy, c.sw, c.sh);
        for (int j = 0; j < c.dh; ++j) {
            for (int i = 0; i < c.dw; ++i) {
                ASSERT_EQ(kit_test::pixel(3 + i, 4 + j), coordinate(c.sx + i * c.sw / c.dw, c.sy + j * c.sh / c.dh))
                    << "dst " << i << "," << j << " of " << c.dw << "x" << c.dh;
            }
        }
        EXPECT_EQ(kit_test::pixel(3 + c.dw, 4), 0xFFFFFF) << "nothing right of the box";
        EXPECT_EQ(kit_test::pixel(3, 4 + c.dh), 0xFFFFFF) << "nothing below the box";
        EXPECT_EQ(kit_test::pixel(2, 4), 0xFFFFFF) << "nothing left of the box";
    }
}

TEST_F(KitImageTest, StretchReadsZeroOutsideTheSourceAndClipsToTheDestination) {
    gfx_stretch_to_window(0, 0, 20, 20, source_, 30, 30, 20, 20);
    EXPECT_EQ(kit_test::pixel(0, 0), coordinate(30, 30));
    EXPECT_EQ(kit_test::pixel(9, 9), coordinate(39, 39));
    EXPECT_EQ(kit_test::pixel(10, 0), 0) << "source column 40 is outside";
    EXPECT_EQ(kit_test::pixel(0, 10), 0);

    KitImage* small = gfx_new_image(10, 10);
    gfx_stretch_image(small, -5, -5, 20, 20, source_, 0, 0, 20, 20);  // clipped at the image
    gfx_stretch_to_window(0, 0, 10, 10, small, 0, 0, 10, 10);
    EXPECT_EQ(kit_test::pixel(0, 0), coordinate(5, 5));
    EXPECT_EQ(kit_test::pixel(9, 9), coordinate(14, 14));
    gfx_delete_image(small);

    clear(0xFFFFFF);
    gfx_stretch_to_window(390, 390, 40, 40, source_, 0, 0, 40, 40);  // clipped at the window
    EXPECT_EQ(kit_test::pixel(399, 399), coordinate(9, 9));

    // A box reaching from far off: only its visible end is computed and painted.
    clear(0xFFFFFF);
    const int far = -2000000000;
    gfx_stretch_to_window(far, 0, 2000000010, 10, source_, 0, 0, 40, 40);
    for (int x = 0; x < 10; ++x) {
        const long long i = static_cast<long long>(x) - far;
        EXPECT_EQ(kit_test::pixel(x, 0), coordinate(static_cast<int>(i * 40 / 2000000010), 0)) << x;
    }
    EXPECT_EQ(kit_test::pixel(10, 0), 0xFFFFFF);
}

TEST_F(KitImageTest, StretchReplacesWithoutBlending) {
    KitImage* target = gfx_new_image(40, 40);
    gfx_stretch_image(target, 0, 0, 40, 40, source_, 0, 0, 40, 40);
    KitImage* black = gfx_new_image(4, 4);
    gfx_stretch_image(target, 10, 10, 4, 4, black, 0, 0, 4, 4);  // black replaces, is not a key
    gfx_stretch_to_window(0, 0, 40, 40, target, 0, 0, 40, 40);
    EXPECT_EQ(kit_test::pixel(10, 10), 0);
    EXPECT_EQ(kit_test::pixel(13, 13), 0);
    EXPECT_EQ(kit_test::pixel(14, 14), coordinate(14, 14));
    gfx_delete_image(black);
    gfx_delete_image(target);
}

TEST_F(KitImageTest, KeyedBlitLeavesKeyPixelsAndClips) {
    // Key = the colour of source pixel (2, 1).
    const int key = coordinate(2, 1);
    struct Case {
        int dx, dy, sx, sy, sw, sh;
        int probe_x, probe_y;
        int expected;
    } cases[] = {
        {100, 100, 0, 0, 5, 5, 100, 100, coordinate(0, 0)},
        {100, 100, 0, 0, 5, 5, 102, 101, 0xFFFFFF},  // the key pixel is left out
        {100, 100, 0, 0, 5, 5, 105, 100, 0xFFFFFF},  // only sw columns
        {-3, -2, 0, 0, 5, 5, 0, 0, coordinate(3, 2)},  // clipped at the window's corner
        {398, 398, 0, 0, 5, 5, 399, 399, coordinate(1, 1)},
        {200, 200, 38, 38, 5, 5, 201, 201, coordinate(39, 39)},  // clipped at the image
        {200, 200, 38, 38, 5, 5, 202, 200, 0xFFFFFF},
        {200, 200, -2, -1, 4, 4, 202, 201, coordinate(0, 0)},  // a source start left of the image
        {200, 200, -2, -1, 4, 4, 201, 201, 0xFFFFFF},          // shifts the copy along
        {200, 200, -2, -1, 4, 4, 202, 200, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        clear(0xFFFFFF);
        gfx_blit_keyed(source_, c.dx, c.dy, key, c.sx, c.sy, c.sw, c.sh);
        EXPECT_EQ(kit_test::pixel(c.probe_x, c.probe_y), c.expected)
            << "blit at " << c.dx << "," << c.dy << " probe " << c.probe_x << "," << c.probe_y;
    }
    // Extreme positions paint nothing (and must not overflow on the way).
    clear(0xFFFFFF);
    gfx_blit_keyed(source_, INT_MIN + 1, INT_MIN + 1, key, INT_MAX - 5, 0, 40, 40);
    gfx_blit_keyed(source_, 10, 10, key, INT_MIN + 3, INT_MIN + 3, INT_MAX, INT_MAX);
    gfx_blit_keyed(source_, INT_MAX - 2, 0, key, 0, 0, 40, 40);
    for (int y = 0; y < 400; y += 7) {
        for (int x = 0; x < 400; x += 7) ASSERT_EQ(kit_test::pixel(x, y), 0xFFFFFF) << x << "," << y;
    }
}

// ------------------------------------------------------------------ input

TEST_F(KitTest, KeysTranslateToDesignCodes) {
    struct Case {
        int pressed;
        std::vector<int> delivered;
    } cases[] = {
        {key_left, {293}}, {'a', {97}},     {'Z', {90}},          {key_enter, {13}}, {key_escape, {27}},
        {key_backspace, {8}}, {key_tab, {9}}, {key_space, {32}},  {key_f1, {368}},   {key_f1 + 15, {383}},
        {key_delete, {302}}, {key_home, {292}}, {key_page_down, {290}}, {0x90, {0x90}},
    };
    for (const Case& c : cases) {
        kit_test::press_key(c.pressed);
        std::vector<int> got;
        while (gfx_key_pending()) got.push_back(gfx_read_key());
        EXPECT_EQ(got, c.delivered) << "key " << c.pressed;
    }
    kit_test::press_shift();
    EXPECT_EQ(gfx_key_pending(), 0) << "Shift alone delivers nothing";
}

// A key that types nothing never delivers a code in 32..126, where it would
// read as a typed character (the name entry would store it): it gives a
// navigation or function code above 255, a code of its own above 126, or nothing.
TEST_F(KitTest, KeysThatTypeNothingGiveNoCharacterCode) {
    struct Case {
        const char* key;  // SDL's name of the key
        bool num_lock;
        std::vector<int> delivered;
    } cases[] = {
        {"Left GUI", true, {}},     {"Right GUI", true, {}},   {"Application", true, {}},
        {"Sleep", true, {}},        {"Left Shift", true, {}},  {"Right Ctrl", true, {}},
        {"Left Alt", true, {}},     {"CapsLock", true, {}},    {"Pause", true, {}},
        {"Numlock", true, {0x90}},  {"ScrollLock", true, {0x91}}, {"F17", true, {0x80}},
        {"F24", true, {0x87}},      {"VolumeUp", true, {0xAF}}, {"F16", true, {383}},
        {"Mute", true, {0xAD}},     {"AudioMute", true, {0xAD}},
        {"Left", true, {293}},      {"Insert", true, {301}},   {"Keypad 4", false, {293}},
        {"Keypad 4", true, {}},  // types "4": the text gives the code
    };
    for (const Case& c : cases) {
        kit_test::press_key_named(c.key, c.num_lock);
        std::vector<int> got;
        while (gfx_key_pending()) got.push_back(gfx_read_key());
        EXPECT_EQ(got, c.delivered) << c.key << (c.num_lock ? " with" : " without") << " Num Lock";
    }
    for (bool num_lock : {true, false}) {
        kit_test::press_every_key_without_text(num_lock);
        while (gfx_key_pending()) {
            const int code = gfx_read_key();
            EXPECT_TRUE(code < 32 || code > 126) << "a key that typed nothing gave " << code;
        }
    }
}

TEST_F(KitTest, AutoRepeatDeliversEachRepeatOnce) {
    kit_test::hold_key(key_left, 2);
    kit_test::hold_key(' ', 1);
    std::vector<int> got;
    while (gfx_key_pending()) got.push_back(gfx_read_key());
    EXPECT_EQ(got, (std::vector<int>{293, 293, 293, 32, 32}));
}

// Typed text, from the keyboard or committed by an input method, comes as
// keys in the order typed: ASCII as its character code, a character GBK holds
// as key_typed_gbk plus its GBK code; a character GBK lacks gives nothing.
TEST_F(KitTest, TypedTextComesAsGbkKeysInTheOrderTyped) {
    const struct {
        const char* utf8;
        std::string gbk;
    } cases[] = {
        {"Иван", "\xA7\xAA\xA7\xD3\xA7\xD1\xA7\xDF"},
        {"é ü", "\xA8\xA6 \xA8\xB9"},
        {"王小明", "\xCD\xF5\xD0\xA1\xC3\xF7"},
        {"かな", "\xA4\xAB\xA4\xCA"},
        {"5€", "5\x80"},
        {"丂", "\x81\x40"},
        {"Zoë 한😀", "Zo "},
        {"a\tb\x7f", "ab"},
        {"x\xff\xe4\xb8y\xe4", "xy"},  // broken sequences give nothing
        // 40 characters, more than one event of SDL's holds: all come, in order.
        {"王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王",
         [] {
             std::string all;
             for (int i = 0; i < 13; ++i) all += "\xCD\xF5\xD0\xA1\xC3\xF7";
             return all + "\xCD\xF5";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        kit_test::commit_text(c.utf8);
        std::string got;
        while (gfx_key_pending()) {
            const int code = gfx_read_key();
            EXPECT_TRUE((code >= 32 && code <= 126) || is_typed_gbk(code)) << code;
            got += typed_key_text(code);
        }
        EXPECT_EQ(got, c.gbk);
    }
    kit_test::press_key(key_left);
    kit_test::commit_text("王€");
    kit_test::press_key('a');
    std::vector<int> got;
    while (gfx_key_pending()) got.push_back(gfx_read_key());
    EXPECT_EQ(got, (std::vector<int>{key_left, key_typed_gbk + 0xCDF5, key_typed_gbk + 0x80, 'a'}));
    EXPECT_EQ(typed_key_text(key_left), "") << "a key that types nothing";
}

// What an input method composes is kept as GBK, without the characters GBK
// lacks, until it changes or ends; it gives no key. Reopening the window drops
// it with the queued input.
TEST_F(KitTest, TheCompositionIsKeptAsGbkAndGivesNoKey) {
    EXPECT_EQ(gfx_composition(), "");
    kit_test::compose_text("zhong");
    EXPECT_EQ(gfx_composition(), "zhong");
    kit_test::compose_text("中ë");
    EXPECT_EQ(gfx_composition(), "\xD6\xD0");
    EXPECT_EQ(gfx_key_pending(), 0);
    kit_test::compose_text("");
    EXPECT_EQ(gfx_composition(), "");
    kit_test::compose_text("guo");
    gfx_open_window(400, 400);
    EXPECT_EQ(gfx_composition(), "");
}

TEST_F(KitTest, KeysWaitingASecondAreDroppedWhenTheReadBegins) {
    kit_test::press_key('a');
    kit_test::advance_clock(999);
    kit_test::press_key('b');
    EXPECT_EQ(gfx_read_key(), 'a') << "999 ms is still fresh";
    kit_test::advance_clock(1000);
    kit_test::press_key('c');
    EXPECT_EQ(gfx_read_key(), 'c') << "'b' waited exactly 1000 ms";
    // A stale key is not pending either: pending means the read returns a key
    // at once, so a screen reads the mouse message behind a stale key.
    kit_test::press_key('d');
    kit_test::click(5, 6, button_left);
    kit_test::advance_clock(5000);
    EXPECT_EQ(gfx_key_pending(), 0) << "'d' waited five seconds";
    EXPECT_FALSE(read_input()) << "the mouse is read";
    EXPECT_EQ(last_mouse.kind, mouse_press);
    // A key reported pending is the one the next read returns, even if it
    // turns a second old in between.
    kit_test::press_key('e');
    kit_test::advance_clock(999);
    EXPECT_NE(gfx_key_pending(), 0);
    kit_test::advance_clock(1);
    EXPECT_EQ(gfx_read_key(), 'e');
}

TEST_F(KitTest, MouseMessagesCarryKindButtonsAndModifiers) {
    kit_test::mouse_button(10, 20, button_left, true);
    kit_test::move_mouse(30, 40);  // moving while the button is held
    kit_test::mouse_button(30, 40, button_left, false);
    kit_test::click(5, 6, button_right);
    kit_test::click(7, 8, button_middle);
    kit_test::wheel(50, 60, 1);
    kit_test::wheel(50, 60, -2);
    kit_test::hold_modifiers(mod_shift);
    kit_test::click(1, 2, button_left);
    kit_test::hold_modifiers(mod_control);
    kit_test::move_mouse(3, 4);
    kit_test::hold_modifiers(0);
    kit_test::move_mouse(-5, 70000);  // signed 16-bit values
    struct Expected {
        int x, y, kind, buttons, wheel;
    } expected[] = {
        {10, 20, 0x10, 1, 0},      {30, 40, 0x40, 0, 0},       {30, 40, 0x20, 1, 0},
        {5, 6, 0x10, 2, 0},        {5, 6, 0x20, 2, 0},         {7, 8, 0x10, 4, 0},
        {7, 8, 0x20, 4, 0},        {50, 60, 0x80, 0, 120},     {50, 60, 0x80, 0, -240},
        {1, 2, 0x10, 0x101, 0},    {1, 2, 0x20, 0x101, 0},     {3, 4, 0x40, 0x200, 0},
        {-5, 70000 - 65536, 0x40, 0, 0},
    };
    for (const Expected& e : expected) {
        ASSERT_NE(gfx_mouse_pending(), 0);
        MouseMessage m = gfx_read_mouse();
        EXPECT_EQ(m.x, e.x);
        EXPECT_EQ(m.y, e.y);
        EXPECT_EQ(m.kind, e.kind) << "at " << e.x << "," << e.y;
        EXPECT_EQ(m.buttons, e.buttons) << "at " << e.x << "," << e.y;
        EXPECT_EQ(m.wheel, e.wheel);
    }
    EXPECT_EQ(gfx_mouse_pending(), 0);
    EXPECT_EQ(gfx_key_pending(), 0) << "modifier keys deliver no key codes";
}

struct Pointer {
    int x, y, kind;
    bool operator==(const Pointer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pointer& p) {
    return out << "(" << p.x << "," << p.y << " kind " << p.kind << ")";
}

std::vector<Pointer> read_pointer_messages() {
    std::vector<Pointer> got;
    while (gfx_mouse_pending()) {
        MouseMessage m = gfx_read_mouse();
        got.push_back({m.x, m.y, m.kind});
    }
    return got;
}

void reopen() {
    gfx_hide_window();
    gfx_open_window(400, 400);
}

// When the window appears under a pointer resting over it, or grows over it
// by a size step, the window system reports the pointer entering and a motion
// to its place with no distance moved. That report makes no mouse message; a
// pointer that really moves or comes in from elsewhere, or a button, still
// does. Where the window system does not say where the pointer rests
// (Wayland), the first report of it entering is taken for the resting one;
// after a size step, so is a first report in the ground the step added,
// whatever distance it says.
TEST_F(KitTest, AWindowAppearingUnderTheRestingPointerMakesNoMouseMessage) {
    struct Case {
        const char* name;
        int rest_x, rest_y;                   // where the pointer rests as the window appears
        std::function<void()> appear_and_act;
        std::vector<Pointer> messages;
        bool untold = false;                  // the window system does not say where it rests
    } cases[] = {
        {"grown over it by a size step", 420, 150,
         [] { reopen(); gfx_open_window(450, 400); kit_test::pointer_enters(420, 150); }, {}},
        // XWayland reports a pointer resting on the desktop at its last place
        // over the window: the window grown under it looks like a move.
        {"a size step, then a report with a distance from elsewhere", 420, 380,
         [] { reopen(); gfx_open_window(400, 450); kit_test::move_mouse(300, 420); }, {}},
        {"a size step, then its report, then a real move", 420, 150,
         [] {
             reopen();
             gfx_open_window(450, 400);
             kit_test::pointer_enters(420, 150);
             kit_test::move_mouse(424, 150);
         },
         {{424, 150, mouse_move}}},
        {"a size step, then a real move within the old ground", 420, 150,
         [] { reopen(); gfx_open_window(450, 400); kit_test::move_mouse(200, 150); },
         {{200, 150, mouse_move}}},
        {"untold, reported entering", 0, 0, [] { reopen(); kit_test::pointer_enters(100, 150); }, {}, true},
        {"untold, then a real move", 0, 0,
         [] { reopen(); kit_test::pointer_enters(100, 150); kit_test::move_mouse(104, 150); },
         {{104, 150, mouse_move}}, true},
        {"untold, grown over it", 0, 0,
         [] { reopen(); gfx_open_window(450, 400); kit_test::pointer_enters(420, 150); }, {}, true},
        {"re-created by the game", 100, 150, [] { reopen(); kit_test::pointer_enters(100, 150); }, {}},
        {"shown again by the desktop", 100, 150,
         [] { kit_test::desktop_shows_window(); kit_test::pointer_enters(100, 150); }, {}},
        {"then a real move right after", 100, 150,
         [] { reopen(); kit_test::pointer_enters(100, 150); kit_test::move_mouse(104, 150); },
         {{104, 150, mouse_move}}},
        {"resting beside the window, then coming in", -20, 150,
         [] { reopen(); kit_test::pointer_enters(100, 150); }, {{100, 150, mouse_move}}},
        {"moved before the window system reported it", 100, 150,
         [] { reopen(); kit_test::pointer_enters(130, 150); }, {{130, 150, mouse_move}}},
        {"out and back to the same place", 100, 150,
         [] { reopen(); kit_test::pointer_enters(100, 150); kit_test::pointer_enters(100, 150); },
         {{100, 150, mouse_move}}},
        {"a click where it rests", 100, 150,
         [] { reopen(); kit_test::click(100, 150, button_left); },
         {{100, 150, mouse_press}, {100, 150, mouse_release}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit_test::reset();
        kit_test::rest_pointer(c.rest_x, c.rest_y);
        if (c.untold) kit_test::pointer_untold();
        c.appear_and_act();
        EXPECT_EQ(read_pointer_messages(), c.messages);
        EXPECT_EQ(gfx_key_pending(), 0);
    }
}

TEST_F(KitTest, ReopeningResizesClearsAndDropsQueuedInput) {
    gfx_set_background_color(0x0000AA);
    gfx_set_fill_color(0x00FF00);
    gfx_fill_rect(0, 0, 10, 10);
    kit_test::press_key('a');
    kit_test::click(1, 1, button_left);
    gfx_hide_window();
    EXPECT_FALSE(kit_test::window_shown());
    gfx_open_window(150, 120);
    EXPECT_TRUE(kit_test::window_shown());
    EXPECT_EQ(kit_test::window_width(), 150);
    EXPECT_EQ(kit_test::window_height(), 120);
    EXPECT_EQ(kit_test::surface_width(), 150);
    EXPECT_EQ(kit_test::surface_height(), 120);
    EXPECT_EQ(kit_test::pixel(0, 0), 0x0000AA);
    EXPECT_EQ(kit_test::pixel(149, 119), 0x0000AA);
    EXPECT_EQ(gfx_key_pending(), 0);
    EXPECT_EQ(gfx_mouse_pending(), 0);
    // Colours stay.
    gfx_fill_rect(0, 0, 1, 1);
    EXPECT_EQ(kit_test::pixel(0, 0), 0x00FF00);
}

TEST_F(KitTest, CaptionIsKept) {
    gfx_set_caption("Glomix test");
    EXPECT_EQ(kit_test::caption(), "Glomix test");
}

// The kit calls its hooks where the seams (and any other driver) rely on them:
// the frame observer once after each paced frame, with the rate 0 too, when
// the frame is already in the window; the input hook each time a read that must
// wait finds nothing queued, until something is.
TEST_F(KitTest, HooksRunAfterEachShownFrameAndWhileAReadWaits) {
    const HooksRestored restore;
    static std::vector<std::int64_t> shown_when_observed;
    static int asked;
    shown_when_observed.clear();
    kit_hooks.frame_done = [] { shown_when_observed.push_back(kit_test::shown_pixels()); };
    const std::int64_t shown_before = kit_test::shown_pixels();
    paint_two_frames(240, 0);
    EXPECT_EQ(shown_when_observed, (std::vector<std::int64_t>{shown_before + 100, shown_before + 500}));

    asked = 0;
    kit_hooks.await_input = [] {
        if (++asked == 3) kit_test::press_key('k');
    };
    EXPECT_EQ(gfx_read_key(), 'k');
    EXPECT_EQ(asked, 3);
    asked = 0;
    kit_hooks.await_input = [] {
        if (++asked == 2) kit_test::move_mouse(7, 8);
    };
    EXPECT_EQ(gfx_read_mouse().kind, mouse_move);
    EXPECT_EQ(asked, 2);
    kit_test::press_key('n');
    EXPECT_EQ(gfx_read_key(), 'n');
    EXPECT_EQ(asked, 2) << "a read with input queued does not wait";
}

using KitDeathTest = KitTest;

TEST_F(KitDeathTest, CloseBoxEndsTheProcessWithCodeZero) {
    EXPECT_EXIT(
        {
            kit_test::close_window();
            gfx_key_pending();
            std::fprintf(stderr, "still running\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            kit_test::close_window();
            gfx_pace_frame(240);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// SDL falls back to a windowless driver when no display can be reached; the
// game must stop with a message rather than run on where nobody can see it.
namespace {

// Sets (or, with nullptr, removes) an environment variable for its scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value) const {
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// The child starts with this environment (SDL over SDL3 reads it once, when
// it is loaded): no driver named (empty, which the test's own start-up keeps),
// a display nobody answers on.
TEST(KitNoDisplayDeathTest, WithoutADisplayTheGameStopsInsteadOfRunningUnseen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScopedEnv driver("SDL_VIDEODRIVER", "");
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnv display("DISPLAY", ":9999");
    EXPECT_EXIT(
        {
            gfx_open_window(400, 400);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "no display to open the window on");
}

// ----------------------------------------------------------------- pacing

TEST_F(KitTest, PacingUnderTheVirtualClockKeepsTheSlots) {
    kit_test::reset();
    const std::int64_t start = kit_test::now_ms();
    for (int i = 0; i < 240; ++i) gfx_pace_frame(240);
    EXPECT_EQ(kit_test::now_ms() - start, 1000);
    EXPECT_DOUBLE_EQ(gfx_frame_rate(), 240.0);
    EXPECT_EQ(kit_test::frames_shown(), 240);

    // Falling behind by less than ten slots catches up without waiting.
    kit_test::advance_clock(30);  // about 7 slots at 240
    const std::int64_t late = kit_test::now_ms();
    gfx_pace_frame(240);
    EXPECT_EQ(kit_test::now_ms(), late);
    // Ten slots or more behind: the schedule starts again one slot after now.
    kit_test::advance_clock(2000);
    const std::int64_t restart = kit_test::now_ms();
    gfx_pace_frame(10);
    EXPECT_EQ(kit_test::now_ms(), restart + 100);
    gfx_pace_frame(10);
    EXPECT_EQ(kit_test::now_ms(), restart + 200);
}

// The run's first picture is in the window before its slot is waited for;
// later frames are shown at their slots. Each call returns at its slot.
TEST_F(KitTest, TheFirstPictureIsShownBeforeItsSlot) {
    const HooksRestored restore;
    static std::vector<std::int64_t> shown_while_waiting;
    static void (*clock_sleep)(std::int64_t);
    shown_while_waiting.clear();
    kit_test::reset();
    clock_sleep = kit_hooks.sleep_until;
    kit_hooks.sleep_until = [](std::int64_t when) {
        shown_while_waiting.push_back(kit_test::shown_pixels());
        clock_sleep(when);
    };
    const std::int64_t shown_before = kit_test::shown_pixels();
    const std::int64_t start = kit_test::now_ms();
    paint_two_frames(10, 10);
    EXPECT_EQ(shown_while_waiting, (std::vector<std::int64_t>{shown_before + 100, shown_before + 100}));
    EXPECT_EQ(kit_test::shown_pixels(), shown_before + 500);
    EXPECT_EQ(kit_test::now_ms() - start, 200);
}

TEST_F(KitTest, PacingWithNoRateNeverWaits) {
    for (double n : {0.0, -5.0, std::nan("")}) {
        const std::int64_t before = kit_test::now_ms();
        const std::int64_t frames = kit_test::frames_shown();
        gfx_pace_frame(n);
        EXPECT_EQ(kit_test::now_ms(), before) << n;
        EXPECT_EQ(kit_test::frames_shown(), frames + 1) << n;
    }
}

TEST_F(KitTest, FrameRateReadsZeroUntilTheFirstHalfSecond) {
    kit_test::reset();
    for (int i = 0; i < 100; ++i) gfx_pace_frame(240);
    EXPECT_EQ(gfx_frame_rate(), 0.0);
    for (int i = 0; i < 100; ++i) gfx_pace_frame(60);
    EXPECT_GT(gfx_frame_rate(), 0.0);
    for (int i = 0; i < 100; ++i) gfx_pace_frame(60);
    EXPECT_DOUBLE_EQ(gfx_frame_rate(), 60.0);
}

// An idle pass of wait_input redraws only the figure's box, and only that
// box is copied to the window.
TEST_F(KitTest, IdlePassShowsOnlyTheFrameRateBoxAndOnlyWhenItsFigureChanges) {
    auto shown_by_next_frame = [] {
        const std::int64_t before = kit_test::shown_pixels();
        gfx_pace_frame(240);
        return kit_test::shown_pixels() - before;
    };
    gfx_pace_frame(240);
    draw_frame_rate();
    EXPECT_EQ(shown_by_next_frame(), 40 * 20) << "the first figure";
    for (int pass = 0; pass < 3; ++pass) {
        draw_frame_rate();
        EXPECT_EQ(shown_by_next_frame(), 0) << "the same figure again, pass " << pass;
    }
    for (int i = 0; i < 200; ++i) gfx_pace_frame(240);  // the measured rate changes
    draw_frame_rate();
    EXPECT_EQ(shown_by_next_frame(), 40 * 20) << "a new figure";
    EXPECT_EQ(shown_by_next_frame(), 0) << "nothing drawn, nothing shown";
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

// ----------------------------------------------------------------- random

TEST(KitRandom, FollowsTheReferenceGenerator) {
    const auto& reference = reference_random::mt19937_5489;
    const int ranges[] = {10, 7, 1000, 2, 1, 100000, 3, 12, 65536, 9};
    kit_test::seed_random(5489);
    for (int i = 0; i < 10; ++i) {
        const int expected = static_cast<int>(std::floor(reference[i] / 4294967296.0 * ranges[i]));
        EXPECT_EQ(gfx_random(ranges[i]), expected) << "output " << i;
    }
    EXPECT_EQ(gfx_random(0), 0);
    EXPECT_EQ(gfx_random(-4), 0);
}

TEST(KitRandom, SeedingsWithinOneSecondDifferByTheirCount) {
    gfx_seed_random();
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(gfx_random(1 << 30));
    gfx_seed_random();
    std::vector<int> second;
    for (int i = 0; i < 8; ++i) second.push_back(gfx_random(1 << 30));
    EXPECT_NE(first, second);
}

}  // namespace
