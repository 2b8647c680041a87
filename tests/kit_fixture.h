// What the kit's tests share: a fresh headless window, the hooks put back,
// two frames of known size, colours that tell a pixel's origin.
#pragma once

#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/testing/kit_test.h"
#include "support.h"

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
inline void paint_two_frames(double first_rate, double second_rate) {
    gfx_set_fill_color(0x123456);
    gfx_fill_rect(0, 0, 10, 10);
    gfx_pace_frame(first_rate);
    gfx_fill_rect(0, 0, 20, 20);
    gfx_pace_frame(second_rate);
}

// The colour that tells a test pixel's origin.
inline int coordinate(int x, int y) { return (x << 12) | y; }
