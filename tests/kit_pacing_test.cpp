// The kit's pacing: frames at their slots, shown as they are paced, the hooks
// that follow them, the measured frame rate; and the random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit_fixture.h"
#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/testing/kit_test.h"
#include "rules/reference_random.h"
#include "ui/draw.h"

namespace {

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
