/*
 * Puts out-of-range values into the global settings, runs the two clamp functions on them and
 * checks the resulting fields and the recorded media commands. Both functions work on shared
 * global state, so a check begins with a reset, then changes single settings, then clamps. The
 * table-driven test compares all the fields, while the other two read back the commands sent, in
 * the order they were sent. The two functions are expected to differ in two ways: the live one
 * leaves the merge count alone and plays an effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/media_test.h"
#include "audio/sound.h"
#include "screens/clamps.h"
#include "settings/settings.h"
#include "settings_fields.h"
#include "support.h"

namespace {

// Adds repeatedly instead of multiplying, so that rounding errors build up: ten steps of -0.1 from
// 1.0 end slightly above 0, and eight steps of 0.1 from 0.0 end just under 0.8.
double stepped(double from, double step, int times) {
    for (int i = 0; i < times; ++i) from += step;
    return from;
}

struct ClampCase {
    const char* name;
    // Runs on freshly reset globals, so it sets only what differs from the defaults. As a plain
    // function pointer it takes only lambdas without captures.
    void (*setup)();
    // Values stand in the order merge count, width, height, music volume, sound volume, speed.
    Fields after_clamp;       // clamp_settings
    Fields after_live_clamp;  // clamp_live_settings: merge_count untouched
};

// Defaults: merge 3, 400 x 400, volumes 1.0, speed 3.
const ClampCase clamp_cases[] = {
    {"defaults unchanged", [] {}, {3, 400, 400, 1.0, 1.0, 3}, {3, 400, 400, 1.0, 1.0, 3}},
    {"merge count nine from the file", [] { settings.merge_count = 9; },
     {5, 400, 400, 1.0, 1.0, 3}, {9, 400, 400, 1.0, 1.0, 3}},
    {"merge count below min", [] { settings.merge_count = 1; },
     {2, 400, 400, 1.0, 1.0, 3}, {1, 400, 400, 1.0, 1.0, 3}},
    {"hidden mode bounds allow 1",
     [] { settings.merge_count_min = 1; settings.merge_count_max = 50; settings.merge_count = 1; },
     {1, 400, 400, 1.0, 1.0, 3}, {1, 400, 400, 1.0, 1.0, 3}},
    {"hidden mode bounds cap at 50",
     [] { settings.merge_count_min = 1; settings.merge_count_max = 50; settings.merge_count = 51; },
     {50, 400, 400, 1.0, 1.0, 3}, {51, 400, 400, 1.0, 1.0, 3}},
    {"width above max", [] { settings.width = 1250; }, {3, 1200, 400, 1.0, 1.0, 3},
     {3, 1200, 400, 1.0, 1.0, 3}},
    {"width below min", [] { settings.width = 100; }, {3, 150, 400, 1.0, 1.0, 3},
     {3, 150, 400, 1.0, 1.0, 3}},
    {"height both ways", [] { settings.height = 1250; settings.width = 150; },
     {3, 150, 1200, 1.0, 1.0, 3}, {3, 150, 1200, 1.0, 1.0, 3}},
    {"height below min", [] { settings.height = 100; }, {3, 400, 150, 1.0, 1.0, 3},
     {3, 400, 150, 1.0, 1.0, 3}},
    {"volumes out of range", [] { settings.music_volume = -0.1; settings.sound_volume = 1.1; },
     {3, 400, 400, 0.0, 1.0, 3}, {3, 400, 400, 0.0, 1.0, 3}},
    {"volumes out of range other way", [] { settings.music_volume = 1.1; settings.sound_volume = -1e-17; },
     {3, 400, 400, 1.0, 0.0, 3}, {3, 400, 400, 1.0, 0.0, 3}},
    {"inexact volumes inside the range are kept",
     [] { settings.music_volume = stepped(1.0, -0.1, 10); settings.sound_volume = stepped(0.0, 0.1, 8); },
     {3, 400, 400, stepped(1.0, -0.1, 10), stepped(0.0, 0.1, 8), 3},
     {3, 400, 400, stepped(1.0, -0.1, 10), stepped(0.0, 0.1, 8), 3}},
    {"speed above 20", [] { settings.speed = 21; }, {3, 400, 400, 1.0, 1.0, 20},
     {3, 400, 400, 1.0, 1.0, 20}},
    {"speed below 1", [] { settings.speed = 0; }, {3, 400, 400, 1.0, 1.0, 1},
     {3, 400, 400, 1.0, 1.0, 1}},
};

TEST(Clamps, EachFieldIsForcedIntoItsBounds) {
    for (const auto& c : clamp_cases) {
        SCOPED_TRACE(c.name);
        reset_globals();
        c.setup();
        clamp_settings();
        // Exact comparison on purpose: a clamp must not round a value it keeps.
        EXPECT_EQ(fields(), c.after_clamp);

        // The first clamp has already changed the globals. Without this second reset and setup, a
        // merge count of 9 would arrive here as 5, and the live clamp's expected 9 would fail.
        reset_globals();
        c.setup();
        clamp_live_settings();
        EXPECT_EQ(fields(), c.after_live_clamp);
    }
}

struct VolumeCommandCase {
    double music_volume;
    // The expected number is the volume forced into 0 to 1, times 1000, with the fraction cut off:
    // 0.7999999999999999 gives 799, not 800, and 3.0 gives 1000.
    const char* command;
};

TEST(Clamps, MusicVolumeCommandIsSentOnEveryCall) {
    const VolumeCommandCase cases[] = {
        {1.0, "setaudio bg volume to 1000"},
        {0.5, "setaudio bg volume to 500"},
        {stepped(0.0, 0.1, 8), "setaudio bg volume to 799"},  // 0.7999999999999999
        {stepped(1.0, -0.1, 10), "setaudio bg volume to 0"},  // 1.38778e-16
        {-0.3, "setaudio bg volume to 0"},
        {3.0, "setaudio bg volume to 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        for (auto clamp : {clamp_settings, clamp_live_settings}) {
            // Resetting per function gives the second one the raw volume too, not the value the
            // first has clamped.
            reset_globals();
            media_test::record(true);
            settings.music_volume = c.music_volume;
            clamp();
            // Nothing changed, and the command still went out, first.
            clamp();
            auto sent = media_test::take_recorded();
            // Stops here on an empty list, since front() needs an element.
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.front(), c.command);
            int volume_commands = 0;
            // A comparison adds 0 or 1, and only whole matches count, so the live clamp's effect
            // commands don't disturb the total.
            for (const auto& s : sent) volume_commands += s == c.command;
            EXPECT_EQ(volume_commands, 2);
        }
    }
    media_test::record(false);
}

TEST(Clamps, OnlyTheLiveClampPlaysTheLevelUpEffect) {
    reset_globals();
    media_test::record(true);
    clamp_settings();
    EXPECT_TRUE(effect_files(media_test::take_recorded()).empty());

    clamp_live_settings();
    // Two calls are needed to see the channel move on: a fixed channel would open snd1 twice and
    // snd2 never.
    clamp_live_settings();
    auto sent = media_test::take_recorded();
    EXPECT_EQ(effect_files(sent),
              (std::vector<std::string>{"sound\\levelup.mp3", "sound\\levelup.mp3"}));
    // The volume command of a call goes out before that call's effect, and
    // each effect takes the next channel.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "setaudio bg volume to 1000");
    EXPECT_EQ(count_of(sent, "open sound\\levelup.mp3 alias snd1"), 1);
    EXPECT_EQ(count_of(sent, "open sound\\levelup.mp3 alias snd2"), 1);
    media_test::record(false);
}

}  // namespace
