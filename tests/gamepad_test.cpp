// Game controllers: the buttons, the d-pad and the left stick give the keys the
// screens already know, through the keyboard's own queue; pads come and go
// while the game runs; the controllers start only once a picture is shown.
// The pads are SDL's virtual joysticks, attached as game controllers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "screens/main_menu.h"
#include "support.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

using Keys = std::vector<int>;

Keys keys_pending() {
    Keys got;
    while (gfx_key_pending()) got.push_back(gfx_read_key());
    return got;
}

// A headless window that has shown its first picture, and a pad plugged in
// after that.
class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        open_test_window();
        gfx_pace_frame(0);
        pad = kit_test::attach_pad();
    }
    void TearDown() override { kit_test::detach_every_pad(); }

    TempDir dir;
    int pad = -1;
};

TEST_F(Gamepad, ButtonsGiveTheKeysOfTheirMeaningOnThePressOnly) {
    const struct {
        const char* button;
        Keys keys;
    } cases[] = {
        {"dpleft", {key_left}},  {"dpup", {key_up}},     {"dpright", {key_right}}, {"dpdown", {key_down}},
        {"a", {key_enter}},      {"b", {key_escape}},    {"x", {key_tab}},         {"start", {key_escape}},
        {"y", {}},               {"back", {}},           {"guide", {}},            {"leftshoulder", {}},
        {"rightshoulder", {}},   {"leftstick", {}},      {"rightstick", {}},       {"misc1", {}},
        {"paddle1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        kit_test::pad_button(pad, c.button, true);
        EXPECT_EQ(keys_pending(), c.keys) << "pressed";
        kit_test::pad_button(pad, c.button, false);
        EXPECT_EQ(keys_pending(), Keys{}) << "released";
    }
}

// The pad's keys take their place among the keyboard's in the order they came,
// and like them are dropped unread once they have waited a second.
TEST_F(Gamepad, PressesShareTheKeyboardQueueAndItsOneSecondRule) {
    kit_test::press_key('a');
    kit_test::press_pad_button(pad, "a");
    kit_test::press_key(key_left);
    kit_test::press_pad_button(pad, "dpdown");
    EXPECT_EQ(keys_pending(), (Keys{'a', key_enter, key_left, key_down}));

    kit_test::press_pad_button(pad, "b");
    kit_test::advance_clock(999);
    kit_test::press_pad_button(pad, "x");
    EXPECT_EQ(gfx_read_key(), key_escape) << "999 ms is still fresh";
    kit_test::advance_clock(1000);
    kit_test::press_pad_button(pad, "start");
    EXPECT_EQ(gfx_read_key(), key_escape) << "Tab waited a second: Start's Escape is read";
    EXPECT_EQ(gfx_key_pending(), 0);
}

// One key per push: past the push line the stick gives the arrow of the axis it
// went further along, then nothing until both axes are back inside the dead
// zone. Each case starts with the stick at rest; its steps are (axis, value).
TEST_F(Gamepad, TheStickGivesOneArrowPerPushOutsideItsDeadZone) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> steps;
        Keys keys;
    } cases[] = {
        {"wobbling in the dead zone", {{"leftx", 7999}, {"lefty", -7999}, {"leftx", -7000}, {"lefty", 0}}, {}},
        {"just short of the push line", {{"leftx", 16383}, {"leftx", 0}, {"lefty", -16383}, {"lefty", 0}}, {}},
        {"pushed, held further and let go", {{"leftx", 16384}, {"leftx", 32767}, {"lefty", 9000}, {"leftx", 25000},
                                             {"lefty", 0}, {"leftx", 0}}, {key_right}},
        {"each way in turn", {{"leftx", -32768}, {"leftx", 0}, {"lefty", -32768}, {"lefty", 0},
                              {"leftx", 32767}, {"leftx", 0}, {"lefty", 32767}, {"lefty", 0}},
         {key_left, key_up, key_right, key_down}},
        {"eased off but not back in the centre", {{"leftx", 30000}, {"leftx", 8000}, {"leftx", 30000}}, {key_right}},
        {"back in the centre, pushed again", {{"leftx", 30000}, {"leftx", 7999}, {"leftx", 30000}},
         {key_right, key_right}},
        {"only one axis back in the centre", {{"lefty", 30000}, {"leftx", 9000}, {"lefty", 0}, {"lefty", 30000}},
         {key_down}},
        {"swept round without coming back", {{"lefty", -30000}, {"leftx", 30000}, {"lefty", 0}, {"lefty", 30000},
                                             {"leftx", -30000}}, {key_up}},
        {"diagonal: the axis further out", {{"leftx", 12000}, {"lefty", -20000}, {"lefty", 0}, {"leftx", 0},
                                            {"lefty", 12000}, {"leftx", -30000}}, {key_up, key_left}},
        {"the right stick and the triggers", {{"rightx", 32767}, {"righty", -32768}, {"lefttrigger", 32767},
                                              {"righttrigger", 32767}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* axis : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"}) {
            kit_test::pad_axis(pad, axis, 0);
        }
        keys_pending();
        for (const auto& [axis, value] : c.steps) kit_test::pad_axis(pad, axis, value);
        EXPECT_EQ(keys_pending(), c.keys);
    }
}

TEST_F(Gamepad, PadsComeAndGoWhileTheGameRuns) {
    ASSERT_TRUE(kit_test::pad_open_in_kit(pad)) << "plugged in after the start";
    kit_test::press_pad_button(pad, "a");
    EXPECT_EQ(keys_pending(), Keys{key_enter});

    const int second = kit_test::attach_pad();
    EXPECT_TRUE(kit_test::pad_open_in_kit(second));
    kit_test::press_pad_button(second, "b");
    kit_test::press_pad_button(pad, "x");
    EXPECT_EQ(keys_pending(), (Keys{key_escape, key_tab})) << "two pads at once";

    kit_test::pad_axis(pad, "leftx", 30000);
    kit_test::detach_pad(pad);
    EXPECT_FALSE(kit_test::pad_open_in_kit(pad)) << "closed when it goes";
    kit_test::press_pad_button(second, "dpup");
    EXPECT_EQ(keys_pending(), (Keys{key_right, key_up})) << "the other plays on";

    kit_test::detach_pad(second);
    EXPECT_FALSE(kit_test::pad_open_in_kit(second));
    const int again = kit_test::attach_pad();
    EXPECT_TRUE(kit_test::pad_open_in_kit(again)) << "plugged in once more";
    kit_test::press_pad_button(again, "dpleft");
    kit_test::pad_axis(again, "lefty", 30000);
    EXPECT_EQ(keys_pending(), (Keys{key_left, key_down}));
}

// A re-created window drops the keys queued so far: the pad's too, also those
// still waiting in SDL's queue; a stick that came back meanwhile pushes anew.
TEST_F(Gamepad, ARecreatedWindowDropsThePadsQueuedPresses) {
    kit_test::pad_axis(pad, "leftx", 30000);
    kit_test::press_pad_button(pad, "a");
    kit_test::pad_button(pad, "b", true, false);
    kit_test::pad_axis(pad, "leftx", 0, false);
    gfx_open_window(400, 400);
    EXPECT_EQ(keys_pending(), Keys{});
    kit_test::pad_button(pad, "b", false);
    kit_test::pad_axis(pad, "leftx", 30000);
    EXPECT_EQ(keys_pending(), Keys{key_right}) << "the stick was back in the centre";

    // A stick held through it gives nothing until it has been back.
    gfx_open_window(400, 400);
    kit_test::pad_axis(pad, "leftx", 32767);
    EXPECT_EQ(keys_pending(), Keys{});
    kit_test::pad_axis(pad, "leftx", 0);
    kit_test::pad_axis(pad, "leftx", -30000);
    EXPECT_EQ(keys_pending(), Keys{key_left});
}

// The controllers start at the first shown frame, not with the window: a pad
// already plugged in is found then, and a stick resting off centre as it is
// found gives nothing until it has been back. A normal exit closes them.
TEST_F(Gamepad, ControllersStartAfterTheFirstPictureAndFindThePadsPluggedIn) {
    kit_test::detach_every_pad();
    gfx_shut_down();
    EXPECT_FALSE(kit_test::gamepads_started()) << "closed by a normal exit";

    reset_globals();
    open_test_window();
    const int plugged = kit_test::attach_pad();
    kit_test::pad_axis(plugged, "lefty", 30000);
    kit_test::press_pad_button(plugged, "a");
    EXPECT_FALSE(kit_test::gamepads_started()) << "the window has shown nothing yet";
    EXPECT_FALSE(kit_test::pad_open_in_kit(plugged));
    EXPECT_EQ(keys_pending(), Keys{});

    gfx_pace_frame(0);
    EXPECT_TRUE(kit_test::gamepads_started());
    EXPECT_EQ(keys_pending(), Keys{});
    EXPECT_TRUE(kit_test::pad_open_in_kit(plugged));
    kit_test::pad_axis(plugged, "lefty", 32767);
    kit_test::press_pad_button(plugged, "a");
    EXPECT_EQ(keys_pending(), Keys{key_enter}) << "the stick has not been back yet";
    kit_test::pad_axis(plugged, "lefty", 0);
    kit_test::pad_axis(plugged, "lefty", 30000);
    EXPECT_EQ(keys_pending(), Keys{key_down});
}

// The menu played from a pad alone: Down on the d-pad, Down on the stick, A
// opens Option, B leaves it (which saves the settings), Start leaves the menu.
TEST_F(Gamepad, TheMenuAndTheOptionsScreenPlayFromThePad) {
    media_test::record(true);
    kit_test::detach_every_pad();
    script_when_idle({
        [this] { pad = kit_test::attach_pad(); },
        [this] { kit_test::press_pad_button(pad, "dpdown"); },
        [this] {
            kit_test::pad_axis(pad, "lefty", 32767);
            kit_test::pad_axis(pad, "lefty", 0);
        },
        [this] { kit_test::press_pad_button(pad, "a"); },
        [this] { kit_test::press_pad_button(pad, "b"); },
        [this] { kit_test::press_pad_button(pad, "start"); },
    });
    main_menu();
    const auto sounds = sound_files(media_test::take_recorded());
    media_test::record(false);
    const std::vector<std::string> expected = {"sound\\down.mp3", "sound\\down.mp3", "sound\\clear.mp3",
                                               "sound\\create.mp3"};
    std::vector<std::string> effects;
    std::copy_if(sounds.begin(), sounds.end(), std::back_inserter(effects),
                 [](const std::string& f) { return f.find("bg") == std::string::npos; });
    EXPECT_EQ(effects, expected);
    EXPECT_TRUE(dir.exists("glomix.ini")) << "the options screen was left through its saving way out";
}

}  // namespace
