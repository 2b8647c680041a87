// The one fixture of the screen tests.
#pragma once

#include <gtest/gtest.h>

#include "support.h"
#include "platform/testing/media_test.h"

// Fresh globals, a private working folder, a headless 400 x 400 window on the
// virtual clock, and media commands recorded (none left over) instead of
// carried out. A case of a table calls SetUp() again for a fresh start, with a
// TempDir of its own where the files it writes matter.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        open_test_window();
        media_test::record(true);
        media_test::take_recorded();
    }
    void TearDown() override { media_test::record(false); }

    TempDir dir;
};
