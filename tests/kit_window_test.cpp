// The kit's window: re-opened at a new size, its caption, and no window
// where no display can be reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kit_fixture.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"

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
