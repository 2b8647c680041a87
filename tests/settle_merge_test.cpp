/*
 * Runs settle_and_merge on boards drawn as text and checks the outcome of a turn, the frames it
 * paces and how it copes with extreme speeds. Each case starts from a fresh Board, puts the ladder
 * and a nine-row picture in place, makes one call and reads the globals board and settings back.
 * Recorded media commands and the virtual clock outlive a case as well, so a test that checks them
 * clears them after laying out the board and before the call; otherwise the set-up or an earlier
 * case would show in the results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/board.h"
#include "game_fixture.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"
#include "screen_fixture.h"
#include "screens/settle_and_merge.h"
#include "settings/settings.h"
#include "support.h"
#include "ui/images.h"

namespace {

using game_fixture::get_rows;
using game_fixture::put_rows;

// Compared character for character with the names cut out of the recorded open commands, so the
// backslash has to stay as it is.
const std::string down = "sound\\down.mp3";
const std::string clear = "sound\\clear.mp3";
const std::string create = "sound\\create.mp3";
const std::string levelup = "sound\\levelup.mp3";

// The nine rows 2..10 of a picture given by its bottom rows.
std::vector<std::string> full_picture(const std::vector<std::string>& bottom_rows) {
    // Two bottom rows get seven blank rows above them, and an empty list gives nine blank rows.
    // The subtraction is unsigned, so a picture may have at most nine rows.
    std::vector<std::string> rows(9 - bottom_rows.size(), ".......");
    rows.insert(rows.end(), bottom_rows.begin(), bottom_rows.end());
    return rows;
}

// One turn: the settings and board it starts from, and everything it must leave behind. The fields
// are filled by position in the table, so their order here matters.
struct MergeCase {
    const char* name;
    std::vector<std::string> rows;  // bottom rows of the area before the turn
    int merge_count, max_level, stage;
    std::vector<std::string> rows_after;
    double score;
    std::map<int, int> merged_counts;  // level -> balls consumed; others stay 0
    int max_level_after, stage_after;
    std::vector<std::string> sounds;
};

// With the stand-in pictures, so a pass paints as in the game.
class SettleMerge : public ScreenTest {
protected:
    // The pictures must be in the folder before load_images looks for them.
    void SetUp() override {
        ScreenTest::SetUp();
        game_fixture::write_test_images(dir);
        load_images();
    }
};

TEST_F(SettleMerge, TurnOutcomes) {
    // In the pictures a dot is an empty cell, a digit a ball of that level and A a ball of level
    // 10. In the stuck-ball case the 1s in rows 3 to 5 become a 2 in row 5; the 2 waiting in row 2
    // then drops to row 4, which is why the down sound comes last. In AAA9AAA the first group
    // scores 540 at stage 10 and raises the stage to 11, so the second scores 648.
    const MergeCase cases[] = {
        {"L shape merges into its lowest-leftmost cell and scores 108",
         {"1......", "11....."}, 3, 1, 1,
         {"2......"}, 108, {{1, 3}}, 2, 2, {clear, create, levelup}},
        {"merge_count - 1 equal balls stay, silently",
         {"11....."}, 3, 1, 1,
         {"11....."}, 0, {}, 1, 1, {}},
        {"three in a row stay when four are needed",
         {"111...."}, 4, 1, 1,
         {"111...."}, 0, {}, 1, 1, {}},
        {"two merge when two are needed; points scale with merge_count",
         {"11....."}, 2, 1, 1,
         {"2......"}, 48, {{1, 2}}, 2, 2, {clear, create, levelup}},
        {"keeper is the leftmost of the lowest row",
         {"..1....", ".11....", ".23...."}, 3, 3, 3,
         {".2.....", ".23...."}, 216, {{1, 3}}, 3, 3, {clear, create}},
        {"two groups of one level merge in one pass into their own balls",
         {"1112111"}, 3, 2, 2,
         {"2..22.."}, 216, {{1, 6}}, 2, 2, {clear, create}},
        {"new balls join the board only after the scan, then cascade",
         {"21.....", "211...."}, 3, 2, 2,
         {"3......"}, 216, {{1, 3}, {2, 3}}, 3, 3, {clear, create, clear, create, levelup}},
        {"a ball stuck in row 3 completes a group with its column's top and frees the entry rows",
         {"..2....", "..1....", "..1....", "..1....", "..3....", "..2....", "..3....", "..2....",
          "..3...."},
         3, 3, 3,
         {"..2....", "..2....", "..3....", "..2....", "..3....", "..2....", "..3...."}, 216,
         {{1, 3}}, 3, 3, {clear, create, down}},
        {"a level-10 group vanishes, stage reaches 11, max_level stays 10",
         {"AAA...."}, 3, 10, 10,
         {}, 540, {{10, 3}}, 10, 11, {clear, create, levelup}},
        {"a later group scores at the stage an earlier group of the pass raised; one level-up sound",
         {"AAA9AAA"}, 3, 10, 10,
         {"...9..."}, 540 + 648, {{10, 6}}, 10, 11, {clear, create, levelup}},
        {"stage stays capped at 11",
         {"AAA...."}, 3, 10, 11,
         {}, 648, {{10, 3}}, 10, 11, {clear, create, levelup}},
        {"merge_count 1 empties the board pass after pass",
         {"8......", ".......", ".....99"}, 1, 9, 9,
         {}, 312, {{8, 1}, {9, 3}, {10, 2}}, 10, 11,
         {down, clear, create, levelup, clear, create, levelup, clear, create, levelup}},
        {"four level-3 balls at max_level 5, stage 5 score 144",
         {"3333..."}, 3, 5, 5,
         {"4......"}, 144, {{3, 4}}, 5, 5, {clear, create}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        board = Board{};
        // merge_count lives in settings, which the new Board does not touch, so each case has to
        // set it.
        settings.merge_count = c.merge_count;
        board.max_level = c.max_level;
        board.stage = c.stage;
        // put_ladder takes no arguments and can only go by global state, so max_level and stage
        // are set first.
        game_fixture::put_ladder();
        put_rows(2, full_picture(c.rows));
        // Throws away whatever was recorded so far, so the list compared below holds this turn's
        // commands alone.
        media_test::take_recorded();

        settle_and_merge();

        // All nine rows are compared, so a ball left hanging above the expected ones fails the
        // case too.
        EXPECT_EQ(get_rows(2, 9), full_picture(c.rows_after));
        EXPECT_DOUBLE_EQ(board.score, c.score);
        for (int level = 1; level <= 10; ++level) {
            auto it = c.merged_counts.find(level);
            // A level missing from the map must have stayed at 0. The counts include the ball
            // whose cell receives the merged one: three 1s that turn into a single 2 count as 3.
            EXPECT_EQ(board.merged_counts[level], it == c.merged_counts.end() ? 0 : it->second)
                << "level " << level;
        }
        EXPECT_EQ(board.max_level, c.max_level_after);
        EXPECT_EQ(board.stage, c.stage_after);
        for (int level = 1; level <= 10; ++level) {
            // The ladder runs backwards: level 1 is at index 10 and level 10 at index 1. When
            // max_level goes from 1 to 2, index 9 must have changed from 0 to 2, and the levels
            // above must still be 0.
            EXPECT_EQ(board.cells[1][11 - level], level <= c.max_level_after ? level : 0)
                << "ladder level " << level;
        }
        // effect_files keeps the files opened as effects, in order, so play and volume commands do
        // not matter here. The level-up sound is expected even where the stage is already 11 and
        // cannot rise.
        EXPECT_EQ(effect_files(media_test::take_recorded()), c.sounds);
    }
}

struct PacingCase {
    const char* name;
    std::vector<std::string> rows;
    int speed;
    std::vector<double> frame_rates;  // the frames the turn paces, in order
};

// Gravity waits one frame per row at speed x 15; the first merge pass of a turn
// pauses at speed + frame_rate, then at speed; later passes at speed twice.
// The virtual clock advances by exactly the paced slots.
TEST_F(SettleMerge, PacesEachRowAndEachMerge) {
    // The rate of 243 is speed 3 plus a frame rate of 240. A ball with two empty cells below it
    // takes three gravity passes: two that move it and one that finds nothing to move.
    const PacingCase cases[] = {
        {"nothing falls or merges: one gravity pass", {"12....."}, 3, {45}},
        {"a ball two rows up falls row by row", {"1......", ".......", ".......", "2......"}, 3,
         {45, 45, 45}},
        {"one merge", {"1......", "11....."}, 3, {45, 243, 3, 45}},
        {"a cascade pauses at speed after its first merge", {"21.....", "211...."}, 3,
         {45, 243, 3, 45, 3, 3, 45}},
        {"at speed 20", {"1......", "11....."}, 20, {300, 260, 20, 300}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        board = Board{};
        board.max_level = 2;
        game_fixture::put_ladder();
        settings.speed = c.speed;
        put_rows(2, full_picture(c.rows));
        // The frame count and the clock must start after the board is laid out, as both are
        // checked for this turn only.
        kit_test::reset();
        std::int64_t start = kit_test::now_ms();

        settle_and_merge();

        double expected_ms = 0;
        // A frame at rate r lasts 1000 / r ms. For the single merge that is 22.2 + 4.1 + 333.3 +
        // 22.2, about 382 ms; the tolerance below absorbs the rounding to whole milliseconds.
        for (double rate : c.frame_rates) expected_ms += 1000 / rate;
        EXPECT_EQ(kit_test::frames_shown(), static_cast<std::int64_t>(c.frame_rates.size()));
        EXPECT_NEAR(static_cast<double>(kit_test::now_ms() - start), expected_ms, 1.5);
    }
}

// A stored speed is used as read until a settings screen clamps it: at any
// value, a drop with a fall and a merge still plays out (the sanitizer build
// stops on an overflow in the pacing arithmetic).
TEST_F(SettleMerge, AnyStoredSpeedFinishesTheTurn) {
    // INT_MAX / 15 + 1 is the smallest positive speed whose product with 15 no longer fits an int,
    // and INT_MAX - 240 the largest to which the frame rate of 240 can still be added. Zero and
    // the negative values give rates that are no usable frame length.
    for (int speed : {INT_MAX, INT_MAX / 15 + 1, INT_MAX - 240, 0, -1, -20, INT_MIN}) {
        SCOPED_TRACE(speed);
        board = Board{};
        board.max_level = 2;
        game_fixture::put_ladder();
        settings.speed = speed;
        put_rows(2, full_picture({"1......", ".......", "11....."}));
        kit_test::reset();

        settle_and_merge();

        EXPECT_EQ(get_rows(2, 9), full_picture({"2......"}));
        EXPECT_EQ(kit_test::frames_shown(), 5) << "two gravity passes, two merge pauses, one more pass";
        // The turn may limit the speed for its own arithmetic but must not write the limited value
        // back to settings.
        EXPECT_EQ(settings.speed, speed);
    }
}

}  // namespace
