// Media commands on the real mixer: parsing, voices, caching, waiting, and the
// mixed output itself (read back through SDL's disk audio driver).
//
// Test sounds are sine tones made with sox in the test's own folder. Tests that
// need a different audio driver run a scenario of this binary (MediaScenario
// below) in a fresh process, since the driver is chosen when the device first
// opens.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/media.h"
#include "platform/testing/media_test.h"
#include "audio/sound.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using media_test::VoiceState;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs one scenario of this binary in a new process with extra
// environment variables; returns its exit status (0 when the child passed).
int run_child(const std::string& test, const std::map<std::string, std::string>& env) {
    return child_test_status(start_child_test("MediaScenario." + test, env));
}

// Loudness of each 10 ms window of raw 16-bit stereo output, 0..1.
std::vector<double> window_rms(const std::string& raw_file) {
    std::ifstream in(raw_file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    const std::size_t window = 441 * 2;
    std::vector<double> out;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
        out.push_back(std::sqrt(sum / window) / 32768.0);
    }
    return out;
}

// ---- in this process, on the dummy driver -----------------------------------

struct Step {
    std::string command;
    std::string alias;
    VoiceState expected;
};

TEST(MediaCommands, VoicesFollowOpenPlayAndClose) {
    reset_globals();
    TempDir dir;
    make_tone("sound dir/a tone.wav", 440, 1.0);
    dir.write("sound\\broken.mp3", std::string(4000, '\x5a'));
    const Step steps[] = {
        {"open sound dir\\a tone.wav alias fx", "fx", VoiceState::stopped},
        {"play fx bogus", "fx", VoiceState::stopped},
        {"play fx repeat", "fx", VoiceState::playing},
        {"close FX", "fx", VoiceState::closed},
        {"close fx", "fx", VoiceState::closed},
        {"play fx", "fx", VoiceState::closed},
        {"  open   sound dir\\a tone.wav   ALIAS  Spaced ", "spaced", VoiceState::stopped},
        {"play spaced ", "spaced", VoiceState::playing},
        {"open sound\\missing.mp3 alias m", "m", VoiceState::closed},
        {"play m wait", "m", VoiceState::closed},
        {"open sound\\broken.mp3 alias b", "b", VoiceState::closed},
        {"play b wait", "b", VoiceState::closed},
        {"close never_opened", "never_opened", VoiceState::closed},
        {"setaudio nobody volume to 500", "nobody", VoiceState::closed},
    };
    for (const auto& step : steps) {
        send_media(step.command);
        EXPECT_EQ(media_test::voice_state(step.alias), step.expected) << step.command;
    }
}

TEST(MediaCommands, MalformedCommandsChangeNothing) {
    reset_globals();
    TempDir dir;
    make_tone("sound/tone.wav", 440, 0.3);
    send_media("open sound\\tone.wav alias fx");
    ASSERT_EQ(media_test::voice_state("fx"), VoiceState::stopped);

    const std::string garbage[] = {
        "", "   ", "\t", "open", "open alias fx", "open fx alias", "open sound\\tone.wav alias",
        "play", "play fx wait repeat", "play fx bogus", "playfx", "close", "close fx now",
        "setaudio fx volume", "setaudio fx volume to", "setaudio fx volume to ten",
        "setaudio fx volume to 5x", "setaudio fx loudness to 5",
        "setaudio fx volume to 99999999999999999999999", "setaudio fx volume to -5",
        "\xff\xfe\x80 \x01", "open sound\\tone.wav alias fx",  // alias already in use
        "open " + std::string(5000, 'x') + " alias long",
        "play " + std::string(5000, 'f'),
    };
    for (const auto& command : garbage) {
        send_media(command);
        EXPECT_EQ(media_test::voice_state("fx"), VoiceState::stopped) << command.substr(0, 40);
    }
    media_send(nullptr);
    EXPECT_EQ(media_test::voice_state("long"), VoiceState::closed);

    // The voice still works after all that, and "wait" blocks for the sound.
    auto start = Clock::now();
    send_media("play fx wait");
    EXPECT_GE(seconds_since(start), 0.25);
    EXPECT_EQ(media_test::voice_state("fx"), VoiceState::stopped);
}

TEST(MediaCommands, EffectsOverlapOnOwnChannelsAndDecodeOncePerFile) {
    reset_globals();
    TempDir dir;
    make_tone("sound/long.mp3", 440, 3.0);
    make_tone("sound/other.mp3", 660, 3.0);
    int decoded_before = media_test::decode_count();

    for (int i = 0; i < 20; ++i) play_sound("sound\\long.mp3", "");
    for (int n = 1; n <= 20; ++n) {
        VoiceState expected = n <= 4 ? VoiceState::closed : VoiceState::playing;
        EXPECT_EQ(media_test::voice_state("snd" + std::to_string(n)), expected) << n;
    }
    EXPECT_EQ(media_test::decode_count(), decoded_before + 1);

    play_sound("sound\\other.mp3", "");
    EXPECT_EQ(media_test::decode_count(), decoded_before + 2);
    EXPECT_EQ(media_test::voice_state("snd21"), VoiceState::playing);
    EXPECT_EQ(media_test::voice_state("snd5"), VoiceState::closed);
    send_media("close snd6");  // stops its own voice only
    EXPECT_EQ(media_test::voice_state("snd6"), VoiceState::closed);
    EXPECT_EQ(media_test::voice_state("snd7"), VoiceState::playing);
    EXPECT_EQ(media_test::voice_state("snd21"), VoiceState::playing);
}

TEST(MediaCommands, MusicStreamsLoopsAndSwitchesBesideEffects) {
    reset_globals();
    TempDir dir;
    make_tone("sound/m1.mp3", 330, 0.2);
    make_tone("sound/m2.mp3", 550, 2.0);
    make_tone("sound/fx.wav", 880, 2.0);
    int decoded_before = media_test::decode_count();

    play_music("sound\\m1.mp3", "repeat");
    EXPECT_EQ(media_test::decode_count(), decoded_before);  // streamed, not decoded
    play_sound("sound\\fx.wav", "");
    pause_for(0.5);  // more than twice the music's length
    EXPECT_EQ(media_test::voice_state("bg"), VoiceState::playing);

    play_music("sound\\m2.mp3", "");
    EXPECT_EQ(media_test::voice_state("bg"), VoiceState::playing);
    EXPECT_EQ(media_test::voice_state("snd1"), VoiceState::playing);

    play_music("sound\\missing.mp3", "repeat");  // the old music closes, nothing opens
    EXPECT_EQ(media_test::voice_state("bg"), VoiceState::closed);
    EXPECT_EQ(media_test::voice_state("snd1"), VoiceState::playing);
}

// ---- in a child process, on another driver -------------------------------------

TEST(MediaScenario, NoDevice) {
    reset_globals();
    send_media("open sound\\tone.wav alias fx");
    EXPECT_EQ(media_test::voice_state("fx"), VoiceState::closed);
    send_media("play fx wait");
    send_media("setaudio fx volume to 500");
    send_media("close fx");
    play_sound("sound\\tone.wav", "wait");
    play_music("sound\\tone.wav", "repeat");
    EXPECT_EQ(media_test::voice_state("snd1"), VoiceState::closed);
    EXPECT_EQ(media_test::voice_state("bg"), VoiceState::closed);
    EXPECT_EQ(media_test::decode_count(), 0);
}

TEST(MediaScenario, LoopingMusic) {
    send_media("open sound\\loop.mp3 alias bg");
    send_media("play bg repeat");
    media_test::settle();  // the library loaded and the device open: the music plays
    pause_for(1.3);
    send_media("close bg");
    pause_for(0.2);
}

TEST(MediaScenario, TwoEffects) {
    send_media("open sound\\low.wav alias snd1");
    send_media("open sound\\high.wav alias snd2");
    send_media("play snd1 ");
    send_media("setaudio snd1 volume to 1000");
    send_media("play snd2 ");
    send_media("setaudio snd2 volume to 500");
    media_test::settle();
    pause_for(0.8);
}

// Whether this process has the sound library loaded, asked without loading it.
bool mixer_loaded() {
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

// Loading the library waits for the window's first picture; what was sent
// before it waits too and is carried out afterwards, in order.
TEST(MediaScenario, LibraryWaitsForTheFirstPicture) {
    reset_globals();
    gfx_open_window(40, 30);
    send_media("open sound\\tone.wav alias fx");
    send_media("play fx repeat");
    pause_for(0.3);
    EXPECT_FALSE(mixer_loaded());
    gfx_pace_frame(0);
    EXPECT_EQ(media_test::voice_state("fx"), VoiceState::playing);
    EXPECT_TRUE(mixer_loaded());
}

// A sound the sender waits for does not wait for a picture that may never come.
TEST(MediaScenario, BlockingSoundBeforeTheFirstPicture) {
    reset_globals();
    gfx_open_window(40, 30);
    const Clock::time_point start = Clock::now();
    send_media("open sound\\tone.wav alias fx");
    send_media("play fx wait");
    EXPECT_GE(seconds_since(start), 0.25);
    EXPECT_TRUE(mixer_loaded());
}

class MediaDevice : public ::testing::Test {
protected:
    void SetUp() override {
        reset_globals();
        dir_ = std::make_unique<TempDir>();
    }
    std::string output(const char* name) const { return dir_->path() + "/" + name; }
    std::unique_ptr<TempDir> dir_;
};

TEST_F(MediaDevice, TheSoundLibraryLoadsAfterTheFirstPicture) {
    make_tone("sound/tone.wav", 440, 0.3);
    EXPECT_EQ(run_child("LibraryWaitsForTheFirstPicture", {}), 0);
    EXPECT_EQ(run_child("BlockingSoundBeforeTheFirstPicture", {}), 0);
}

TEST_F(MediaDevice, WithoutADeviceEveryCommandIsANoOp) {
    make_tone("sound/tone.wav", 440, 0.3);
    EXPECT_EQ(run_child("NoDevice", {{"SDL_AUDIODRIVER", "nonexistent"}}), 0);
}

TEST_F(MediaDevice, LoopingMusicIsHeardWithoutGaps) {
    make_tone("sound/loop.mp3", 330, 0.25);
    std::string raw = output("music.raw");
    ASSERT_EQ(run_child("LoopingMusic", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw}}), 0);

    EXPECT_GT(raw_rms(raw), 0.05);  // a 0.3 sine has an RMS of 0.21 while it plays
    std::vector<double> windows = window_rms(raw);
    const double silent = 0.02;
    std::vector<std::size_t> sounding;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i] > silent) sounding.push_back(i);
    ASSERT_FALSE(sounding.empty());
    std::size_t first = sounding.front(), last = sounding.back();
    EXPECT_GE(last - first, 60u) << "the 0.25 s music should loop more than twice";
    EXPECT_EQ(sounding.size(), last - first + 1) << "silent windows between the loops";
}

TEST_F(MediaDevice, TwoEffectsStartedTogetherAreMixedAtTheirVolumes) {
    make_tone("sound/low.wav", 440, 0.5);
    make_tone("sound/high.wav", 1760, 0.5);
    std::string raw = output("effects.raw");
    ASSERT_EQ(run_child("TwoEffects", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw}}), 0);

    // Each tone's band in the mix, against the same band of the tone file alone;
    // both tones last equally long in the output, so silence around them cancels.
    const std::string low_band = "sinc 300-600", high_band = "sinc 1400-2200";
    double low = raw_rms(raw, low_band) / sox_rms("sound/low.wav", low_band);
    double high = raw_rms(raw, high_band) / sox_rms("sound/high.wav", high_band);
    ASSERT_GT(low, 0.05) << "the first effect was cut or never played";
    // Volume 500 against 1000: the second tone at half the level of the first.
    EXPECT_NEAR(high / low, 0.5, 0.1);
}

}  // namespace
