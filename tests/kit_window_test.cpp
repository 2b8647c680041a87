// The kit's window: re-opened at a new size, its caption, and no window
// where no display can be reached.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/x11/icon.h"

namespace {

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

// The window icon as X11 takes it: width and height, then each RGBA pixel as
// 0xAARRGGBB, row by row, whatever the channels hold.
TEST(KitWindowIcon, TheIconPropertyHoldsEachPixelAsAlphaRedGreenBlue) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::uint8_t> rgba;
        std::vector<unsigned long> property;
    } cases[] = {
        {"one opaque pixel, each channel apart", 1, 1, {0x11, 0x22, 0x33, 0xFF}, {1, 1, 0xFF112233}},
        {"transparent and half-transparent pixels keep their colour",
         2,
         1,
         {0xFF, 0x00, 0x80, 0x00, 0x01, 0x02, 0x03, 0x80},
         {2, 1, 0x00FF0080, 0x80010203}},
        {"rows follow each other, the width first",
         1,
         3,
         {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF},
         {1, 3, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"a row of two, two rows", 2, 2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {2, 2, 0x04010203, 0x08050607, 0x0C090A0B, 0x100D0E0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kit::x11::net_wm_icon(c.rgba.data(), c.w, c.h), c.property);
    }
}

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

}  // namespace
