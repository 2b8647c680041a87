// The kit's input: keys, typed text and mouse messages translated from SDL's
// events, their queues, the resting pointer, and the close box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/testing/kit_test.h"
#include "ui/input.h"
#include "ui/screen_loop.h"

namespace {

TEST_F(KitTest, KeysTranslateToDesignCodes) {
    struct Case {
        int pressed;
        std::vector<int> delivered;
    } cases[] = {
        {key_left, {293}}, {'a', {97}},     {'Z', {90}},          {key_enter, {13}}, {key_escape, {27}},
        {key_backspace, {8}}, {key_tab, {9}}, {key_space, {32}},  {key_f1, {368}},   {key_f1 + 15, {383}},
        {key_delete, {302}}, {key_home, {292}}, {key_page_down, {290}}, {0x90, {0x90}},
    };
    for (const Case& c : cases) {
        kit_test::press_key(c.pressed);
        std::vector<int> got;
        while (gfx_key_pending()) got.push_back(gfx_read_key());
        EXPECT_EQ(got, c.delivered) << "key " << c.pressed;
    }
    kit_test::press_shift();
    EXPECT_EQ(gfx_key_pending(), 0) << "Shift alone delivers nothing";
}

// A key that types nothing never delivers a code in 32..126, where it would
// read as a typed character (the name entry would store it): it gives a
// navigation or function code above 255, a code of its own above 126, or nothing.
TEST_F(KitTest, KeysThatTypeNothingGiveNoCharacterCode) {
    struct Case {
        const char* key;  // SDL's name of the key
        bool num_lock;
        std::vector<int> delivered;
    } cases[] = {
        {"Left GUI", true, {}},     {"Right GUI", true, {}},   {"Application", true, {}},
        {"Sleep", true, {}},        {"Left Shift", true, {}},  {"Right Ctrl", true, {}},
        {"Left Alt", true, {}},     {"CapsLock", true, {}},    {"Pause", true, {}},
        {"Numlock", true, {0x90}},  {"ScrollLock", true, {0x91}}, {"F17", true, {0x80}},
        {"F24", true, {0x87}},      {"VolumeUp", true, {0xAF}}, {"F16", true, {383}},
        {"Mute", true, {0xAD}},     {"AudioMute", true, {0xAD}},
        {"Left", true, {293}},      {"Insert", true, {301}},   {"Keypad 4", false, {293}},
        {"Keypad 4", true, {}},  // types "4": the text gives the code
    };
    for (const Case& c : cases) {
        kit_test::press_key_named(c.key, c.num_lock);
        std::vector<int> got;
        while (gfx_key_pending()) got.push_back(gfx_read_key());
        EXPECT_EQ(got, c.delivered) << c.key << (c.num_lock ? " with" : " without") << " Num Lock";
    }
    for (bool num_lock : {true, false}) {
        kit_test::press_every_key_without_text(num_lock);
        while (gfx_key_pending()) {
            const int code = gfx_read_key();
            EXPECT_TRUE(code < 32 || code > 126) << "a key that typed nothing gave " << code;
        }
    }
}

TEST_F(KitTest, AutoRepeatDeliversEachRepeatOnce) {
    kit_test::hold_key(key_left, 2);
    kit_test::hold_key(' ', 1);
    std::vector<int> got;
    while (gfx_key_pending()) got.push_back(gfx_read_key());
    EXPECT_EQ(got, (std::vector<int>{293, 293, 293, 32, 32}));
}

// Typed text, from the keyboard or committed by an input method, comes as
// keys in the order typed: ASCII as its character code, a character GBK holds
// as key_typed_gbk plus its GBK code; a character GBK lacks gives nothing.
TEST_F(KitTest, TypedTextComesAsGbkKeysInTheOrderTyped) {
    const struct {
        const char* utf8;
        std::string gbk;
    } cases[] = {
        {"Иван", "\xA7\xAA\xA7\xD3\xA7\xD1\xA7\xDF"},
        {"é ü", "\xA8\xA6 \xA8\xB9"},
        {"王小明", "\xCD\xF5\xD0\xA1\xC3\xF7"},
        {"かな", "\xA4\xAB\xA4\xCA"},
        {"5€", "5\x80"},
        {"丂", "\x81\x40"},
        {"Zoë 한😀", "Zo "},
        {"a\tb\x7f", "ab"},
        {"x\xff\xe4\xb8y\xe4", "xy"},  // broken sequences give nothing
        // 40 characters, more than one event of SDL's holds: all come, in order.
        {"王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王小明王",
         [] {
             std::string all;
             for (int i = 0; i < 13; ++i) all += "\xCD\xF5\xD0\xA1\xC3\xF7";
             return all + "\xCD\xF5";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        kit_test::commit_text(c.utf8);
        std::string got;
        while (gfx_key_pending()) {
            const int code = gfx_read_key();
            EXPECT_TRUE((code >= 32 && code <= 126) || is_typed_gbk(code)) << code;
            got += typed_key_text(code);
        }
        EXPECT_EQ(got, c.gbk);
    }
    kit_test::press_key(key_left);
    kit_test::commit_text("王€");
    kit_test::press_key('a');
    std::vector<int> got;
    while (gfx_key_pending()) got.push_back(gfx_read_key());
    EXPECT_EQ(got, (std::vector<int>{key_left, key_typed_gbk + 0xCDF5, key_typed_gbk + 0x80, 'a'}));
    EXPECT_EQ(typed_key_text(key_left), "") << "a key that types nothing";
}

// What an input method composes is kept as GBK, without the characters GBK
// lacks, until it changes or ends; it gives no key. Reopening the window drops
// it with the queued input.
TEST_F(KitTest, TheCompositionIsKeptAsGbkAndGivesNoKey) {
    EXPECT_EQ(gfx_composition(), "");
    kit_test::compose_text("zhong");
    EXPECT_EQ(gfx_composition(), "zhong");
    kit_test::compose_text("中ë");
    EXPECT_EQ(gfx_composition(), "\xD6\xD0");
    EXPECT_EQ(gfx_key_pending(), 0);
    kit_test::compose_text("");
    EXPECT_EQ(gfx_composition(), "");
    kit_test::compose_text("guo");
    gfx_open_window(400, 400);
    EXPECT_EQ(gfx_composition(), "");
}

// A frame goes one way: what was drawn reaches the window when a frame is
// paced (or the window served), never because a read waited for input.
TEST_F(KitTest, AReadThatWaitsShowsNothingThePacedFrameShowsIt) {
    const HooksRestored restore;
    static int asked;
    asked = 0;
    kit_hooks.await_input = [] {
        if (++asked == 2) kit_test::press_key('k');
    };
    gfx_set_fill_color(0x123456);
    gfx_fill_rect(0, 0, 10, 10);
    const std::int64_t shown_before = kit_test::shown_pixels();
    EXPECT_EQ(gfx_read_key(), 'k');
    EXPECT_EQ(asked, 2) << "the read waited";
    EXPECT_EQ(kit_test::shown_pixels(), shown_before) << "the read showed the box";
    gfx_pace_frame(0);
    EXPECT_EQ(kit_test::shown_pixels(), shown_before + 100);
    gfx_fill_rect(0, 0, 20, 20);
    gfx_serve_window();
    EXPECT_EQ(kit_test::shown_pixels(), shown_before + 100 + 400);
}

TEST_F(KitTest, KeysWaitingASecondAreDroppedWhenTheReadBegins) {
    kit_test::press_key('a');
    kit_test::advance_clock(999);
    kit_test::press_key('b');
    EXPECT_EQ(gfx_read_key(), 'a') << "999 ms is still fresh";
    kit_test::advance_clock(1000);
    kit_test::press_key('c');
    EXPECT_EQ(gfx_read_key(), 'c') << "'b' waited exactly 1000 ms";
    // A stale key is not pending either: pending means the read returns a key
    // at once, so a screen reads the mouse message behind a stale key.
    kit_test::press_key('d');
    kit_test::click(5, 6, button_left);
    kit_test::advance_clock(5000);
    EXPECT_EQ(gfx_key_pending(), 0) << "'d' waited five seconds";
    const ScreenInput input = read_input();
    EXPECT_FALSE(input.is_key) << "the mouse is read";
    EXPECT_EQ(input.mouse.kind, mouse_press);
    // A key reported pending is the one the next read returns, even if it
    // turns a second old in between.
    kit_test::press_key('e');
    kit_test::advance_clock(999);
    EXPECT_NE(gfx_key_pending(), 0);
    kit_test::advance_clock(1);
    EXPECT_EQ(gfx_read_key(), 'e');
}

TEST_F(KitTest, MouseMessagesCarryKindButtonsAndModifiers) {
    kit_test::mouse_button(10, 20, button_left, true);
    kit_test::move_mouse(30, 40);  // moving while the button is held
    kit_test::mouse_button(30, 40, button_left, false);
    kit_test::click(5, 6, button_right);
    kit_test::click(7, 8, button_middle);
    kit_test::wheel(50, 60, 1);
    kit_test::wheel(50, 60, -2);
    kit_test::hold_modifiers(mod_shift);
    kit_test::click(1, 2, button_left);
    kit_test::hold_modifiers(mod_control);
    kit_test::move_mouse(3, 4);
    kit_test::hold_modifiers(0);
    kit_test::move_mouse(-5, 70000);  // signed 16-bit values
    struct Expected {
        int x, y, kind, buttons, wheel;
    } expected[] = {
        {10, 20, 0x10, 1, 0},      {30, 40, 0x40, 0, 0},       {30, 40, 0x20, 1, 0},
        {5, 6, 0x10, 2, 0},        {5, 6, 0x20, 2, 0},         {7, 8, 0x10, 4, 0},
        {7, 8, 0x20, 4, 0},        {50, 60, 0x80, 0, 120},     {50, 60, 0x80, 0, -240},
        {1, 2, 0x10, 0x101, 0},    {1, 2, 0x20, 0x101, 0},     {3, 4, 0x40, 0x200, 0},
        {-5, 70000 - 65536, 0x40, 0, 0},
    };
    for (const Expected& e : expected) {
        ASSERT_NE(gfx_mouse_pending(), 0);
        MouseMessage m = gfx_read_mouse();
        EXPECT_EQ(m.x, e.x);
        EXPECT_EQ(m.y, e.y);
        EXPECT_EQ(m.kind, e.kind) << "at " << e.x << "," << e.y;
        EXPECT_EQ(m.buttons, e.buttons) << "at " << e.x << "," << e.y;
        EXPECT_EQ(m.wheel, e.wheel);
    }
    EXPECT_EQ(gfx_mouse_pending(), 0);
    EXPECT_EQ(gfx_key_pending(), 0) << "modifier keys deliver no key codes";
}

struct Pointer {
    int x, y, kind;
    bool operator==(const Pointer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pointer& p) {
    return out << "(" << p.x << "," << p.y << " kind " << p.kind << ")";
}

std::vector<Pointer> read_pointer_messages() {
    std::vector<Pointer> got;
    while (gfx_mouse_pending()) {
        MouseMessage m = gfx_read_mouse();
        got.push_back({m.x, m.y, m.kind});
    }
    return got;
}

void reopen() {
    gfx_hide_window();
    gfx_open_window(400, 400);
}

// When the window appears under a pointer resting over it, or grows over it
// by a size step, the window system reports the pointer entering and a motion
// to its place with no distance moved. That report makes no mouse message; a
// pointer that really moves or comes in from elsewhere, or a button, still
// does. Where the window system does not say where the pointer rests
// (Wayland), the first report of it entering is taken for the resting one;
// after a size step, so is a first report in the ground the step added,
// whatever distance it says.
TEST_F(KitTest, AWindowAppearingUnderTheRestingPointerMakesNoMouseMessage) {
    struct Case {
        const char* name;
        int rest_x, rest_y;                   // where the pointer rests as the window appears
        std::function<void()> appear_and_act;
        std::vector<Pointer> messages;
        bool untold = false;                  // the window system does not say where it rests
    } cases[] = {
        {"grown over it by a size step", 420, 150,
         [] { reopen(); gfx_open_window(450, 400); kit_test::pointer_enters(420, 150); }, {}},
        // XWayland reports a pointer resting on the desktop at its last place
        // over the window: the window grown under it looks like a move.
        {"a size step, then a report with a distance from elsewhere", 420, 380,
         [] { reopen(); gfx_open_window(400, 450); kit_test::move_mouse(300, 420); }, {}},
        {"a size step, then its report, then a real move", 420, 150,
         [] {
             reopen();
             gfx_open_window(450, 400);
             kit_test::pointer_enters(420, 150);
             kit_test::move_mouse(424, 150);
         },
         {{424, 150, mouse_move}}},
        {"a size step, then a real move within the old ground", 420, 150,
         [] { reopen(); gfx_open_window(450, 400); kit_test::move_mouse(200, 150); },
         {{200, 150, mouse_move}}},
        {"untold, reported entering", 0, 0, [] { reopen(); kit_test::pointer_enters(100, 150); }, {}, true},
        {"untold, then a real move", 0, 0,
         [] { reopen(); kit_test::pointer_enters(100, 150); kit_test::move_mouse(104, 150); },
         {{104, 150, mouse_move}}, true},
        {"untold, grown over it", 0, 0,
         [] { reopen(); gfx_open_window(450, 400); kit_test::pointer_enters(420, 150); }, {}, true},
        {"re-created by the game", 100, 150, [] { reopen(); kit_test::pointer_enters(100, 150); }, {}},
        {"shown again by the desktop", 100, 150,
         [] { kit_test::desktop_shows_window(); kit_test::pointer_enters(100, 150); }, {}},
        {"then a real move right after", 100, 150,
         [] { reopen(); kit_test::pointer_enters(100, 150); kit_test::move_mouse(104, 150); },
         {{104, 150, mouse_move}}},
        {"resting beside the window, then coming in", -20, 150,
         [] { reopen(); kit_test::pointer_enters(100, 150); }, {{100, 150, mouse_move}}},
        {"moved before the window system reported it", 100, 150,
         [] { reopen(); kit_test::pointer_enters(130, 150); }, {{130, 150, mouse_move}}},
        {"out and back to the same place", 100, 150,
         [] { reopen(); kit_test::pointer_enters(100, 150); kit_test::pointer_enters(100, 150); },
         {{100, 150, mouse_move}}},
        {"a click where it rests", 100, 150,
         [] { reopen(); kit_test::click(100, 150, button_left); },
         {{100, 150, mouse_press}, {100, 150, mouse_release}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit_test::reset();
        kit_test::rest_pointer(c.rest_x, c.rest_y);
        if (c.untold) kit_test::pointer_untold();
        c.appear_and_act();
        EXPECT_EQ(read_pointer_messages(), c.messages);
        EXPECT_EQ(gfx_key_pending(), 0);
    }
}

using KitDeathTest = KitTest;

TEST_F(KitDeathTest, CloseBoxEndsTheProcessWithCodeZero) {
    EXPECT_EXIT(
        {
            kit_test::close_window();
            gfx_key_pending();
            std::fprintf(stderr, "still running\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            kit_test::close_window();
            gfx_pace_frame(240);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
