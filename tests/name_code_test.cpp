#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board.h"
#include "game/falling_pair.h"
#include "game/name_code.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"
#include "screen_fixture.h"
#include "screens/board_view.h"
#include "screens/play_screen.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/level_colors.h"

namespace {

// One key as the play loop hands it over.
void feed(int key) { check_name_code(key); }

void feed_text(const std::string& text) {
    for (char c : text) feed(static_cast<unsigned char>(c));
}

// The name code as the play screen runs it: its sound, its flash and the
// merge-count bounds it opens (the matching itself: rules/name_code_test.cpp).
class NameCode : public ScreenTest {};

TEST_F(NameCode, SwitchesOnAtTheLastLetterWithSoundBoundsAndFlash) {
    settings.merge_count = 3;
    board.stage = 4;
    feed(key_up);
    feed_text("kolmeran");
    EXPECT_FALSE(board.hidden_mode);
    EXPECT_TRUE(media_test::take_recorded().empty());
    EXPECT_EQ(settings.merge_count_min, 2);
    EXPECT_EQ(settings.merge_count_max, 5);

    std::int64_t frames_before = kit_test::frames_shown();
    feed('d');
    EXPECT_TRUE(board.hidden_mode);
    EXPECT_EQ(settings.merge_count_min, 1);
    EXPECT_EQ(settings.merge_count_max, 50);
    EXPECT_EQ(settings.merge_count, 3) << "only the bounds open up";
    auto commands = media_test::take_recorded();
    EXPECT_EQ(count_of(commands, "open sound\\gameover.mp3 alias snd1"), 1);
    EXPECT_EQ(kit_test::frames_shown() - frames_before, 50) << "five rounds of ten frames";
    // The last drawing leaves both boxes black with their text in the stage's colour.
    EXPECT_TRUE(box_shows(0.4, 0.5, 0.9, 0.6, level_colors[4]));
    EXPECT_TRUE(box_shows(0.4, 0.5, 0.9, 0.6, 0x000000));
    EXPECT_FALSE(box_shows(0.4, 0.5, 0.9, 0.6, level_colors[11]));
}

TEST_F(NameCode, ASecondCodeInTheSameGameDoesNothing) {
    feed_text("hobu");
    ASSERT_TRUE(board.hidden_mode);
    settings.merge_count_max = 7;  // a later options change the second code must leave alone
    media_test::take_recorded();
    std::int64_t frames_before = kit_test::frames_shown();

    feed(key_right);
    feed_text("pelo");
    EXPECT_EQ(typed_code, "pelo");
    EXPECT_TRUE(media_test::take_recorded().empty());
    EXPECT_EQ(kit_test::frames_shown(), frames_before);
    EXPECT_EQ(settings.merge_count_max, 7);

    // The next game (the play screen switches the mode off at its end) matches again.
    board.hidden_mode = false;
    feed(key_right);
    feed_text("pelo");
    EXPECT_TRUE(board.hidden_mode);
}

TEST_F(NameCode, HiddenPairsRepeatTheFirstLevelAndStillDrawTwice) {
    const std::uint32_t seed = 2024;
    board.max_level = 10;
    kit_test::seed_random(seed);
    int first = rules::random_level(board, gfx_random);
    int second = rules::random_level(board, gfx_random);
    int after_pair = gfx_random(1 << 30);

    // Pick a seed whose two draws differ, so an equal pair shows the hidden rule.
    ASSERT_NE(first, second) << "choose another seed";
    kit_test::seed_random(seed);
    board.hidden_mode = true;
    spawn_pair();
    EXPECT_EQ(board.cells[6][3], first);
    EXPECT_EQ(board.cells[7][3], first);
    EXPECT_EQ(gfx_random(1 << 30), after_pair) << "the second draw is still made";
}

}  // namespace
