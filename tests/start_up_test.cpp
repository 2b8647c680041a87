/*
 * Starts the game in a temporary folder and checks what start_up leaves behind: the files it
 * creates, the window, the caption, the stored settings and the pictures. Each test first puts the
 * files it needs into the folder, then calls start_up, which works on global state and on names
 * relative to the current folder. The last test adds shut_down and runs the pair twice, to show
 * that nothing of the first run is needed or left over.
 */
#include <gtest/gtest.h>

#include "app/start_up.h"
#include "platform/kit.h"
#include "platform/media.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"
#include "records/ui_text.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/images.h"

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        kit_test::use_virtual_clock(true);
    }
    // Built before SetUp runs and destroyed after the test body, so the current folder is the
    // temporary one throughout.
    TempDir dir;
};

TEST_F(StartUp, FirstStartCreatesTheFilesAndA400Window) {
    // Creates the lg folder without a language file in it, so start_up has to write that file
    // itself.
    dir.write("lg\\.keep", "");
    start_up();
    // The eight lines include the language file, the player name, the merge count (3), the width
    // and height (400 each) and, last, the speed (3).
    EXPECT_EQ(dir.read("glomix.ini"), "lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n");
    EXPECT_EQ(dir.read("highscore.db"), "0\r\n");
    // The first 15 bytes are the first two lines, the font and the caption, with their line ends:
    // 5 + 2 + 6 + 2.
    EXPECT_EQ(dir.read("lg\\zh_cn.lg").substr(0, 15), "Arial\r\nGlomix\r\n");
    EXPECT_EQ(kit_test::window_width(), 400);
    EXPECT_EQ(kit_test::window_height(), 400);
    EXPECT_TRUE(kit_test::window_shown());
    EXPECT_EQ(kit_test::caption(), "Glomix");
}

TEST_F(StartUp, LanguageFileCaptionShowsUntilTheFirstScreenDraws) {
    std::string lines = "Arial\r\nMy Caption\r\n";
    // Fills the file up to 21 lines; only the second, the caption, matters to this test.
    for (int i = 3; i <= 21; ++i) lines += "x\r\n";
    dir.write("lg\\zh_cn.lg", lines);
    start_up();
    EXPECT_EQ(kit_test::caption(), "My Caption");
    EXPECT_EQ(ui_text.window_caption, "My Caption");
}

// Sizes are kept as text because they are pasted into the settings file as they stand.
struct SizeCase {
    const char* stored_width;
    const char* stored_height;
    int width, height;
};

TEST_F(StartUp, StoredSizeOpensTheWindowAndBuildsTheStripOrIsBroughtIntoBounds) {
    // The second case lies below the lower bound of 150 and the third tries the upper bound of
    // 1200 from above and exactly on it.
    const SizeCase cases[] = {
        {"600", "300", 600, 300},
        {"0", "-40", 150, 150},
        {"5000", "1200", 1200, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored_width);
        reset_globals();
        dir.write("glomix.ini", std::string("lg\\zh_cn.lg\r\nguest\r\n7\r\n") + c.stored_width +
                                    "\r\n" + c.stored_height + "\r\n1\r\n1\r\n0\r\n");
        start_up();
        EXPECT_EQ(kit_test::window_width(), c.width);
        EXPECT_EQ(kit_test::window_height(), c.height);
        EXPECT_EQ(gfx_image_width(ball_strip), c.width);
        // The strip is a tenth of the window's height: a height of 300 gives 30 and the smallest,
        // 150, gives 15.
        EXPECT_EQ(gfx_image_height(ball_strip), c.height / 10);
        EXPECT_EQ(settings.merge_count, 7) << "other stored values stay as read";
        EXPECT_EQ(settings.speed, 0);
    }
}

// A normal exit releases what start-up and the screens acquired: afterwards no
// window, drawing surface, font, image or voice is left, and the game starts
// again from nothing. (The sanitizer pass sees any handle used after its release.)
TEST_F(StartUp, ShutDownReleasesEverythingAndTheGameStartsAgain) {
    dir.seed_data();
    media_test::record(false);
    // The globals are not reset between the runs, so the second one starts from exactly what
    // shut_down left.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        start_up();
        draw_text("Glomix", 0.5, 0.5, 0x54FC54);
        EXPECT_TRUE(box_shows(0.3, 0.4, 0.7, 0.6, 0x54FC54)) << "text is drawn";
        EXPECT_GT(gfx_image_width(menu_image), 1) << "the pictures are loaded";
        // Opened under a name of the test's own, and repeated so that it cannot end by itself. If
        // it is closed afterwards, shut_down closed it.
        media_send("open sound\\down.mp3 alias probe");
        media_send("play probe repeat");
        EXPECT_EQ(media_test::voice_state("probe"), media_test::VoiceState::playing);

        shut_down();
        EXPECT_FALSE(kit_test::window_shown());
        EXPECT_EQ(kit_test::window_width(), 0) << "no window";
        EXPECT_EQ(kit_test::surface_width(), 0) << "no drawing surface";
        EXPECT_EQ(kit_test::font_name(), "");
        EXPECT_EQ(kit_test::font_height(), 0);
        EXPECT_EQ(menu_image.get(), nullptr);
        EXPECT_EQ(ball_strip.get(), nullptr);
        EXPECT_EQ(media_test::voice_state("probe"), media_test::VoiceState::closed);
    }
}

}  // namespace
