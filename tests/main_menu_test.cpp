#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "screens/main_menu.h"
#include "settings/settings.h"
#include "screen_fixture.h"
#include "support.h"
#include "ui/draw.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

// Which item is drawn in the selected colour: with no menu picture the window
// is black, so red pixels come only from the highlighted text.
int highlighted_item() {
    const double bands[4][2] = {{0.55, 0.65}, {0.65, 0.75}, {0.75, 0.85}, {0.85, 0.95}};
    int found = 0;
    for (int item = 0; item < 4; ++item) {
        for (int y = py(bands[item][0]) + 1; y < py(bands[item][1]); ++y) {
            for (int x = px(0.25); x < px(0.75); ++x) {
                if (kit_test::pixel(x, y) == settings.selected_color) found = item + 1;
            }
        }
    }
    return found;
}

class MainMenu : public ScreenTest {
protected:
    // Runs the menu over the scripted input and returns the sound files opened.
    std::vector<std::string> run() {
        main_menu();
        return sound_files(media_test::take_recorded());
    }
};

const std::string down = "sound\\down.mp3";

struct KeyCase {
    const char* name;
    std::vector<int> keys;  // followed by Escape
    int highlighted;
    int down_sounds;
};

TEST_F(MainMenu, KeysMoveTheHighlightWithASoundEachAndClampOrWrap) {
    const KeyCase cases[] = {
        {"start on Play", {}, 1, 0},
        {"up on the first item stays", {key_up}, 1, 1},
        {"down twice", {key_down, key_down}, 3, 2},
        {"down on the last item stays", {key_down, key_down, key_down, key_down}, 4, 4},
        {"tab wraps from Exit to Play", {key_down, key_down, key_down, key_tab}, 1, 4},
        {"right is down, left is up", {key_right, key_right, key_left}, 2, 3},
        {"letters and backspace do nothing", {'a', key_backspace, key_f1}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int k : c.keys) kit_test::press_key(k);
        kit_test::press_key(key_escape);
        auto sounds = run();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), "sound\\bg2.mp3");
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), down), c.down_sounds);
        EXPECT_EQ(sounds.size(), 1u + c.down_sounds) << "Escape leaves without a sound";
        EXPECT_EQ(highlighted_item(), c.highlighted);
    }
}

TEST_F(MainMenu, MusicIsAskedForOnTheFirstFrameOnly) {
    kit_test::press_key(key_down);
    kit_test::press_key(key_escape);
    main_menu();
    auto commands = media_test::take_recorded();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(commands[0], "close bg");
    EXPECT_EQ(commands[1], "open sound\\bg2.mp3 alias bg");
    EXPECT_EQ(commands[2], "play bg repeat");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "close bg"), 1);
}

TEST_F(MainMenu, ExitItemWaitsForTheGameOverSound) {
    for (int i = 0; i < 3; ++i) kit_test::press_key(key_down);
    kit_test::press_key(key_space);
    main_menu();
    auto commands = media_test::take_recorded();
    auto sounds = sound_files(commands);
    EXPECT_EQ(sounds.back(), "sound\\gameover.mp3");
    EXPECT_NE(std::find(commands.begin(), commands.end(), "play snd4 wait"), commands.end());
}

using Step = std::function<void()>;
Step key(int code) { return [code] { kit_test::press_key(code); }; }
Step move(int x, int y) { return [x, y] { kit_test::move_mouse(x, y); }; }
Step click(int x, int y, int button) { return [=] { kit_test::click(x, y, button); }; }

TEST_F(MainMenu, PointerSelectsAndTheNextMouseMessageRestoresThePointerItem) {
    // Over HighScore; keys move the highlight to Exit; a move to a blank part
    // of the window brings it back to HighScore with a sound.
    script_when_idle({move(200, 280), move(205, 282), key(key_down), key(key_down),
                      move(10, 10), key(key_escape)});
    auto sounds = run();
    // pointer onto item 2 (the second move stays inside it), two Downs, back to item 2
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), down), 4);
    EXPECT_EQ(highlighted_item(), 2);
}

TEST_F(MainMenu, RightClickSelectsButNeverOpens) {
    script_when_idle({click(200, 360, button_right), key(key_escape)});  // over Exit
    auto sounds = run();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), down), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound\\gameover.mp3"), 0);
    EXPECT_EQ(highlighted_item(), 4);
}

TEST_F(MainMenu, LeftClickOpensTheSelectedItemInsideTheClickBoxOnly) {
    // A click outside the click box does nothing. The pointer goes onto
    // HighScore, then to the line between HighScore and Option (y = 300),
    // which is in no item box but in the click box: a click there opens the
    // item already selected. Escape leaves the high score screen, then the menu.
    script_when_idle({click(40, 360, button_left), move(200, 280), move(200, 300),
                      click(200, 300, button_left), key(key_escape), key(key_escape)});
    auto sounds = run();
    const std::vector<std::string> expected = {"sound\\bg2.mp3", down, "sound\\clear.mp3",
                                               "sound\\create.mp3"};
    EXPECT_EQ(sounds, expected);
}

TEST_F(MainMenu, LeftClickOnAnItemSelectsItWithItsSoundThenOpensIt) {
    // From Play, a click on Exit first moves the selection there (one sound),
    // then opens it.
    script_when_idle({click(200, 360, button_left)});
    auto sounds = run();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[1], down);
    EXPECT_EQ(sounds[2], "sound\\gameover.mp3");
}

struct OpenCase {
    int item;
    const char* sound;
};

TEST_F(MainMenu, OpeningAnItemPlaysItsSoundFirst) {
    // Each screen then runs; Escape leaves it, a last Escape leaves the menu.
    const OpenCase cases[] = {{2, "sound\\clear.mp3"}, {3, "sound\\clear.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        SetUp();
        for (int i = 1; i < c.item; ++i) kit_test::press_key(key_down);
        kit_test::press_key(key_enter);
        kit_test::press_key(key_escape);
        kit_test::press_key(key_escape);
        auto sounds = run();
        auto opened = std::find(sounds.begin(), sounds.end(), c.sound);
        ASSERT_NE(opened, sounds.end());
        EXPECT_EQ(highlighted_item(), c.item) << "the same item is highlighted on return";
    }
}

TEST_F(MainMenu, OptionsItemOpensTheOptionsScreenWhichSavesOnLeaving) {
    kit_test::press_key(key_down);
    kit_test::press_key(key_down);
    kit_test::press_key(key_space);
    kit_test::press_key(key_escape);  // leaves the options screen, which saves
    kit_test::press_key(key_escape);
    run();
    EXPECT_TRUE(dir.exists("glomix.ini"));
}

}  // namespace
