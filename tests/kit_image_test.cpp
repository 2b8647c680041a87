// The kit's pictures: BMP and PNG loading, kept pictures, scaled and keyed
// copies.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "support.h"

namespace {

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

}  // namespace
