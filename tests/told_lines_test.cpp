// Lines told to the player (a failed save): on stderr at once, at the foot of
// the window from the next screen pass, dismissed by a key, a button or the
// wheel but not by a pointer moving over the window.
#include <gtest/gtest.h>

#include "platform/testing/kit_test.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/draw.h"
#include "ui/screen_loop.h"
#include "ui/told_lines.h"

namespace {

constexpr int white = 0xFCFCFC;

class ToldLines : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        open_test_window();
    }
    // A screen that draws only as it acts (as the play screen does): its
    // frame is painted once, and again by `repaint`.
    void paint() {
        gfx_set_fill_color(white);
        gfx_fill_rect(0, 0, window_width(), window_height());
        gfx_set_fill_color(settings.fill_color);
    }
    bool foot_is_told() const { return box_shows(0.0, 0.95, 1.0, 1.0, settings.selected_color); }

    TempDir dir;
};

TEST_F(ToldLines, StayOverAPointerMoveGoWithAKeyAndTheScreenIsRepainted) {
    int repaints = 0;
    std::function<void()> on_key = [] {};
    const ScreenPass pass{.on_key = [&on_key](int) { on_key(); },
                          .on_mouse = [](const MouseMessage&) {},
                          .repaint = [this, &repaints] {
                              ++repaints;
                              paint();
                          }};
    paint();
    testing::internal::CaptureStderr();
    tell_if_not_saved("highscore.db", {false, "Is a directory"});
    tell_if_not_saved("glomix.ini", {true, ""});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glomix: highscore.db was not saved: Is a directory\n");
    EXPECT_FALSE(foot_is_told()) << "told before the next pass";

    kit_test::move_mouse(200, 200);
    run_screen_pass(pass);
    EXPECT_TRUE(foot_is_told());
    EXPECT_EQ(repaints, 0);

    // The key that dismisses the line tells another, which waits for the next pass.
    on_key = [] { tell_player("glomix.ini was not saved: No space left on device"); };
    kit_test::press_key('a');
    testing::internal::CaptureStderr();
    run_screen_pass(pass);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(repaints, 1);
    EXPECT_FALSE(foot_is_told());
    ASSERT_EQ(told_lines.size(), 1u);
    EXPECT_EQ(told_lines[0].text, "glomix.ini was not saved: No space left on device");

    on_key = [] {};
    kit_test::click(200, 200, button_left);
    run_screen_pass(pass);  // shows it; the press dismisses it
    EXPECT_TRUE(told_lines.empty());
    EXPECT_EQ(repaints, 2);
    EXPECT_FALSE(foot_is_told());
}

}  // namespace
