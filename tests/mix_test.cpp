// The mix as the player hears it, recorded through SDL's disk audio driver in
// child processes of this binary (the driver is chosen when the device first
// opens): no overlap of effects and music reaches full scale, quiet sounds pass
// untouched, volume 0 is silence, and in a whole recorded game the music sits
// 6 to 10 dB under the effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "platform/media.h"
#include "audio/sound.h"
#include "game/board.h"
#include "screens/play_screen.h"
#include "settings/settings.h"
#include "support.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

namespace fs = std::filesystem;

using Samples = std::vector<std::int16_t>;

// Lets the mix play for that long once everything sent so far has started:
// loading the sound library and opening the device take their own time, more
// on a busy machine.
void play_for(double seconds) {
    media_test::settle();
    pause_for(seconds);
}

Samples read_raw(const std::string& file) { return read_raw_samples(file); }

int full_scale_count(const Samples& samples) {
    return static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                          [](std::int16_t s) { return s >= 32767 || s <= -32768; }));
}

int peak_of(const Samples& samples) {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

std::map<std::string, std::string> disk_driver(const std::string& raw) {
    return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw}};
}

// ---- the mixer alone: test tones ----------------------------------------------

constexpr int stacked_effects = 16;  // the most effect channels the game keeps open

// Sixteen effects of the same loud tone, started in the same instant so their
// waves add in phase, over loud music, all at full volume.
TEST(MixScenario, SixteenLoudEffectsOverLoudMusic) {
    send_media("open sound\\music.wav alias bg");
    send_media("play bg repeat");
    send_media("setaudio bg volume to 1000");
    for (int n = 1; n <= stacked_effects; ++n) {
        send_media("open sound\\loud.wav alias snd" + std::to_string(n));
        send_media("setaudio snd" + std::to_string(n) + " volume to 1000");
    }
    for (int n = 1; n <= stacked_effects; ++n) send_media("play snd" + std::to_string(n));
    play_for(0.8);
}

// The same, every voice at volume 0 before it starts.
TEST(MixScenario, EverythingAtVolumeZero) {
    send_media("open sound\\music.wav alias bg");
    send_media("setaudio bg volume to 0");
    send_media("play bg repeat");
    for (int n = 1; n <= stacked_effects; ++n) {
        send_media("open sound\\loud.wav alias snd" + std::to_string(n));
        send_media("setaudio snd" + std::to_string(n) + " volume to 0");
        send_media("play snd" + std::to_string(n));
    }
    play_for(0.8);
}

// One quiet effect alone, at full volume.
TEST(MixScenario, OneQuietEffect) {
    send_media("open sound\\quiet.wav alias snd1");
    send_media("play snd1");
    send_media("setaudio snd1 volume to 1000");
    play_for(0.8);
}

// A game with its sound volume at 0: an effect, then the exit sound, which
// plays to its end before its volume command is sent.
TEST(MixScenario, MutedEffectThenExitSound) {
    settings.sound_volume = 0.0;
    play_sound("sound\\loud.wav", "");
    play_for(0.6);
    play_sound("sound\\loud.wav", "wait");
}

class MixedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        make_tone("sound/loud.wav", 880, 0.5, 0.9);
        make_tone("sound/music.wav", 220, 1.0, 0.9);
        make_tone("sound/quiet.wav", 660, 0.5, 0.3);
    }
    Samples record(const char* child) {
        std::string raw = dir.path() + "/" + child + ".out";
        int status = child_test_status(
            start_child_test(std::string("MixScenario.") + child, disk_driver(raw)));
        EXPECT_EQ(status, 0) << child;
        return read_raw(raw);
    }
    TempDir dir;
};

TEST_F(MixedOutput, StackedLoudEffectsNeverReachFullScale) {
    Samples out = record("SixteenLoudEffectsOverLoudMusic");
    ASSERT_GT(out.size(), 44100u);
    EXPECT_EQ(full_scale_count(out), 0) << "samples at full scale; peak " << peak_of(out);
    // Limited, not just turned down: the stack is still as loud as a mix may be.
    EXPECT_GT(peak_of(out), 0.8 * 32768);
    // Turned down, not clipped: the tones (220 and 880 Hz) keep their shape, so
    // the band above them, where a clipped wave's overtones fall, stays empty.
    std::string raw = dir.path() + "/SixteenLoudEffectsOverLoudMusic.out";
    double overtones = raw_rms(raw, "sinc 1500") / raw_rms(raw);
    EXPECT_LT(overtones, 0.03) << "overtones at " << 20 * std::log10(overtones) << " dB";
}

TEST_F(MixedOutput, VolumeZeroIsSilence) {
    Samples out = record("EverythingAtVolumeZero");
    ASSERT_GT(out.size(), 44100u);
    EXPECT_EQ(peak_of(out), 0);
}

// A sound that leaves room passes sample for sample: the limiter only works on
// what would otherwise pass its threshold.
// Only the first effect of a run can sound before its volume arrives, for at
// most one mixer buffer (1024 frames of two samples); the exit sound after it
// is silent.
TEST_F(MixedOutput, AMutedGameStaysSilentThroughTheExitSound) {
    Samples out = record("MutedEffectThenExitSound");
    ASSERT_GT(out.size(), 44100u);
    const auto sounding = std::count_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
    EXPECT_LE(sounding, 2 * 1024);
}

TEST_F(MixedOutput, AQuietEffectPassesUnchanged) {
    Samples out = record("OneQuietEffect");
    Samples tone = read_raw("sound/quiet.wav.raw");
    auto first_sound = [](const Samples& s) {
        return std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; }) - s.begin();
    };
    std::size_t from = first_sound(out), tone_from = first_sound(tone);
    ASSERT_GT(tone.size(), 1000u);
    ASSERT_GE(out.size(), from + tone.size() - tone_from) << "the effect was cut or never played";
    std::size_t differing = 0;
    for (std::size_t i = tone_from; i < tone.size(); ++i) {
        if (out[from + i - tone_from] != tone[i]) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "of " << tone.size() - tone_from << " samples";
}

// ---- a whole game -----------------------------------------------------------------

// The game of the recordings: merge count 3 and a fixed seed, pairs dropped by
// the mouse on a walk over the columns with a turn now and then. With the
// real clock its cascades sound at the pace a player hears them.
constexpr std::uint32_t game_seed = 99u;  // 16 s, 19 merge passes, 5 level-ups

void queue_game_clicks() {
    constexpr int board_y = 200;
    auto strip_x = [](int column) { return 40 * column - 20; };  // the middle of its strip
    for (int turn = 0; turn < 120; ++turn) {
        int column = 4 + (turn * 3) % 7;
        if (turn % 4 == 1) kit_test::wheel(strip_x(column), board_y, 1);
        for (int step = 0; step < 6; ++step) kit_test::move_mouse(strip_x(column), board_y);
        kit_test::click(strip_x(column), board_y, button_left);
    }
    // The name entry takes the next press, the high score screen the one after.
    for (int i = 0; i < 4; ++i) kit_test::click(200, 200, button_left);
}

int merged_balls() { return std::accumulate(board.merged_counts.begin(), board.merged_counts.end(), 0); }

void play_recorded_game(double music_volume, double sound_volume) {
    reset_globals();
    TempDir dir;
    dir.seed_data();
    open_test_window();
    kit_test::use_virtual_clock(false);
    alarm(120);  // should the clicks run out before the game ends, it ends here
    settings.merge_count = 3;
    settings.music_volume = music_volume;
    settings.sound_volume = sound_volume;
    kit_test::seed_random(game_seed);
    queue_game_clicks();
    play_screen();
    play_for(2.5);  // the game-over sound plays out under the closing music
    EXPECT_GE(board.max_level, 5) << "too few level-ups for a test of the mix";
    EXPECT_GE(merged_balls(), 40) << "too few merges for a test of the mix";
}

TEST(MixScenario, GameWithMusicAndEffects) { play_recorded_game(1.0, 1.0); }
TEST(MixScenario, GameWithEffectsOnly) { play_recorded_game(0.0, 1.0); }
TEST(MixScenario, GameWithMusicOnly) { play_recorded_game(1.0, 0.0); }

TEST(MixedGame, NeverClipsAndKeepsTheMusicSixToTenDecibelsUnderTheEffects) {
    TempDir dir;
    const std::array<const char*, 3> children = {"GameWithMusicAndEffects", "GameWithEffectsOnly",
                                                 "GameWithMusicOnly"};
    std::array<int, 3> pids{};
    // The three games run at once: each takes real time, little processor.
    for (std::size_t i = 0; i < children.size(); ++i) {
        pids[i] = start_child_test(std::string("MixScenario.") + children[i],
                                   disk_driver(dir.path() + "/" + children[i] + ".out"));
    }
    std::array<Samples, 3> out;
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(child_test_status(pids[i]), 0) << children[i];
        out[i] = read_raw(dir.path() + "/" + children[i] + ".out");
        ASSERT_GT(out[i].size(), 10 * 44100u) << children[i];
    }
    const Samples& both = out[0];
    double effects = sounding_level(out[1], 2);
    double music = sounding_level(out[2], 2);
    std::printf("   whole game: peak %d, %d samples at full scale; sounding levels: effects %.1f dBFS, "
                "music %.1f dBFS, mixed %.1f dBFS\n",
                peak_of(both), full_scale_count(both), effects, music, sounding_level(both, 2));
    EXPECT_EQ(full_scale_count(both), 0);
    EXPECT_GE(effects - music, 6.0) << "the music drowns the effects";
    EXPECT_LE(effects - music, 10.0) << "the effects drown the music";
}

}  // namespace
