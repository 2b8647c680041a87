// The kit's text: faces by family name, cell heights, GBK conversion with the
// CJK fallback face, and the two background modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"

namespace {

class KitTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        open_test_window(400, 400);
        gfx_set_background_mode(1);
        gfx_set_fill_color(0xFFFFFF);
        gfx_fill_rect(0, 0, 400, 400);
        gfx_set_color(0);
    }

    // The bounding box of every pixel that is not white, or an empty box.
    struct Box {
        int x0 = 400, y0 = 400, x1 = -1, y1 = -1;
        bool empty() const { return x1 < 0; }
    };
    static Box inked(int background = 0xFFFFFF) {
        Box b;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 400; ++x) {
                if (kit_test::pixel(x, y) == background) continue;
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
        return b;
    }

    TempDir dir_;
};

TEST_F(KitTextTest, FacesAreFoundByFamilyName) {
    struct Case {
        std::string face;
        std::string font;
    } cases[] = {
        {"Arial", "Liberation Sans Regular"},
        {"Liberation Serif", "Liberation Serif Regular"},
        {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei Regular"},
        // Cut to 31 characters: the spaces are ignored by the family match, the tail is gone.
        {"Liberation Serif" + std::string(15, ' ') + "Extra", "Liberation Serif Regular"},
    };
    for (const Case& c : cases) {
        gfx_set_font(20, 0, c.face);
        EXPECT_EQ(kit_test::font_name(), c.font) << "'" << c.face << "'";
    }
    // Text meant for a pattern parser is only a strange family name.
    gfx_set_font(20, 0, "Liberation Serif:bold");
    EXPECT_NE(kit_test::font_name(), "Liberation Serif Bold");
    EXPECT_NE(kit_test::font_name(), "Liberation Serif Regular");
}

TEST_F(KitTextTest, HeightIsTheCellHeight) {
    for (int height : {1, 6, 12, 15, 24, 32, 40, 48, 60, 144}) {
        gfx_set_font(height, 0, "Arial");
        EXPECT_EQ(kit_test::font_height(), height);
        EXPECT_EQ(gfx_text_height("Ag"), height);
        EXPECT_EQ(gfx_text_height(""), height);
    }
    gfx_set_font(0, 0, "Arial");
    EXPECT_EQ(kit_test::font_height(), 1) << "at least one pixel";
}

TEST_F(KitTextTest, WidthGrowsWithTheTextAndTheFont) {
    gfx_set_font(20, 0, "Arial");
    EXPECT_EQ(gfx_text_width(""), 0);
    const int one = gfx_text_width("W");
    EXPECT_GT(one, 5);
    EXPECT_GT(gfx_text_width("WWWW"), 3 * one);
    EXPECT_LT(gfx_text_width("i"), one);
    gfx_set_font(40, 0, "Arial");
    EXPECT_GT(gfx_text_width("W"), one * 3 / 2);
}

TEST_F(KitTextTest, TextIsDrawnInItsCellsInTheCurrentColour) {
    gfx_set_font(40, 0, "Arial");
    gfx_set_color(0x0000FF);
    const std::string text = "HIH";
    gfx_text_out(100, 100, text);
    Box b = inked();
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x0, 100);
    EXPECT_GE(b.y0, 100);
    EXPECT_LT(b.x1, 100 + gfx_text_width(text));
    EXPECT_LT(b.y1, 100 + gfx_text_height(text));
    // The stems of H are solid: the current colour itself appears.
    bool solid = false;
    for (int y = b.y0; y <= b.y1 && !solid; ++y) {
        for (int x = b.x0; x <= b.x1 && !solid; ++x) solid = kit_test::pixel(x, y) == 0x0000FF;
    }
    EXPECT_TRUE(solid);
}

// Text never paints its cells: the background colour is for clearing the window.
TEST_F(KitTextTest, TextPaintsNoBackground) {
    gfx_set_font(30, 0, "Arial");
    gfx_set_background_color(0xFF0000);
    gfx_set_background_mode(1);
    gfx_text_out(200, 200, "ab");
    EXPECT_EQ(kit_test::pixel(200, 200), 0xFFFFFF);
    EXPECT_EQ(kit_test::pixel(200 + gfx_text_width("ab") - 1, 229), 0xFFFFFF);
}

TEST_F(KitTextTest, GbkTextUsesTheFallbackFaceForMissingGlyphs) {
    gfx_set_font(32, 0, "Arial");
    const std::string chinese = "\xD6\xD0\xCE\xC4";  // two Han characters in GBK
    const int width = gfx_text_width(chinese);
    EXPECT_GE(width, 40) << "two full-width glyphs of a 32-pixel font";
    gfx_text_out(10, 10, chinese);
    Box b = inked();
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.x1 - b.x0, 30);
    EXPECT_LT(b.x1, 10 + width);
    // Mixed text is measured run by run.
    EXPECT_GT(gfx_text_width("ab" + chinese), width);
}

TEST_F(KitTextTest, InvalidGbkBytesBecomeQuestionMarks) {
    gfx_set_font(24, 0, "Arial");
    const int mark = gfx_text_width("?");
    struct Case {
        std::string text, same_as;
    } cases[] = {
        {"\xFF", "?"},             // never a GBK byte
        {"a\x81", "a?"},           // a lead byte cut off at the end
        {"\x81\x20z", "? z"},      // a lead byte with a bad trail
    };
    for (const Case& c : cases) EXPECT_EQ(gfx_text_width(c.text), gfx_text_width(c.same_as)) << c.same_as;
    EXPECT_GT(mark, 0);
}

TEST_F(KitTextTest, CaptionTakesGbkText) {
    gfx_set_caption("\xD6\xD0\xCE\xC4 Glomix");
    EXPECT_EQ(kit_test::caption(), "\xD6\xD0\xCE\xC4 Glomix");
}

// Without any font the kit draws no text and measures 0, and does not crash.
TEST(KitNoFont, TextDrawsNothingAndMeasuresZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir dir;
            dir.write("empty.conf", "<?xml version=\"1.0\"?><fontconfig></fontconfig>");
            setenv("FONTCONFIG_FILE", (dir.path() + "/empty.conf").c_str(), 1);
            reset_globals();
            open_test_window(100, 100);
            gfx_set_fill_color(0xFFFFFF);
            gfx_fill_rect(0, 0, 100, 100);
            gfx_set_background_mode(2);
            gfx_set_color(0);
            gfx_set_font(30, 0, "Arial");
            gfx_text_out(0, 0, "Glomix");
            bool ok = gfx_text_width("Glomix") == 0 && gfx_text_height("Glomix") == 0 &&
                      kit_test::pixel(5, 5) == 0xFFFFFF && kit_test::font_name().empty();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
