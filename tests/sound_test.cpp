// play_sound and play_music: the exact media commands they send, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/media_test.h"
#include "audio/sound.h"
#include "settings/settings.h"
#include "support.h"

namespace {

using Commands = std::vector<std::string>;

// A call, the state it meets and the commands it must send. The state before is described by what
// was played, not by counters, so that the real functions build it up.
struct SequenceCase {
    const char* name;
    int effects_before;        // effects played before the call
    // Empty means that no music has been started.
    std::string music_before;  // the music playing before the call
    double sound_volume;
    double music_volume;
    // The call under test, kept as a function so that one table can hold both effects and music.
    std::function<void()> act;
    Commands expected;
    // Effects must leave the current music alone, so their cases expect the empty name they
    // started with.
    std::string music_after;
};

void effect(const char* file, const char* options) { play_sound(file, options); }
void music(const char* file, const char* options) { play_music(file, options); }

TEST(SoundCommands, SequencesForEffectsAndMusic) {
    // Effect n plays under the alias snd n, and from the 17th on the one 16 places back is closed
    // first: after 40 effects the next is snd41 and closes snd25. Volumes are sent in thousandths
    // with the fraction cut off, so 0.7999999999999999 gives 799 and not 800. Music has the single
    // alias bg, which is closed before each change, even when nothing was playing.
    const SequenceCase cases[] = {
        {"first effect: open, play with a trailing blank, volume; no close", 0, "", 1.0, 1.0,
         [] { effect("sound\\down.mp3", ""); },
         {"open sound\\down.mp3 alias snd1", "play snd1 ", "setaudio snd1 volume to 1000"}, ""},
        {"16th effect still sends no close", 15, "", 1.0, 1.0,
         [] { effect("sound\\clear.mp3", ""); },
         {"open sound\\clear.mp3 alias snd16", "play snd16 ", "setaudio snd16 volume to 1000"}, ""},
        {"17th effect closes the 1st before opening", 16, "", 1.0, 1.0,
         [] { effect("sound\\create.mp3", ""); },
         {"close snd1", "open sound\\create.mp3 alias snd17", "play snd17 ",
          "setaudio snd17 volume to 1000"}, ""},
        {"later effects close the one 16 back", 40, "", 1.0, 1.0,
         [] { effect("sound\\down.mp3", ""); },
         {"close snd25", "open sound\\down.mp3 alias snd41", "play snd41 ",
          "setaudio snd41 volume to 1000"}, ""},
        {"wait option, volume sent after the play", 0, "", 0.5, 1.0,
         [] { effect("sound\\gameover.mp3", "wait"); },
         {"open sound\\gameover.mp3 alias snd1", "play snd1 wait", "setaudio snd1 volume to 500"}, ""},
        {"effect volume 0.0", 0, "", 0.0, 1.0, [] { effect("sound\\down.mp3", ""); },
         {"open sound\\down.mp3 alias snd1", "play snd1 ", "setaudio snd1 volume to 0"}, ""},
        {"effect volume a hair below 0.8 truncates", 0, "", 0.7999999999999999, 1.0,
         [] { effect("sound\\down.mp3", ""); },
         {"open sound\\down.mp3 alias snd1", "play snd1 ", "setaudio snd1 volume to 799"}, ""},
        {"effect volume a hair below a tenth truncates", 0, "", 0.09999999999999999, 1.0,
         [] { effect("sound\\down.mp3", ""); },
         {"open sound\\down.mp3 alias snd1", "play snd1 ", "setaudio snd1 volume to 99"}, ""},
        {"effects ignore the music volume", 0, "", 1.0, 0.0, [] { effect("sound\\down.mp3", ""); },
         {"open sound\\down.mp3 alias snd1", "play snd1 ", "setaudio snd1 volume to 1000"}, ""},
        {"new music: close, open, play with options, volume", 0, "", 0.0, 0.5,
         [] { music("sound\\bg2.mp3", "repeat"); },
         {"close bg", "open sound\\bg2.mp3 alias bg", "play bg repeat", "setaudio bg volume to 500"},
         "sound\\bg2.mp3"},
        {"switching music closes the old one", 0, "sound\\bg2.mp3", 1.0, 0.09999999999999999,
         [] { music("sound\\bg1.mp3", "repeat"); },
         {"close bg", "open sound\\bg1.mp3 alias bg", "play bg repeat", "setaudio bg volume to 99"},
         "sound\\bg1.mp3"},
        {"the same music again sends nothing", 0, "sound\\bg2.mp3", 1.0, 1.0,
         [] { music("sound\\bg2.mp3", "repeat"); }, {}, "sound\\bg2.mp3"},
        {"the same music with other options still sends nothing", 0, "sound\\bg2.mp3", 1.0, 1.0,
         [] { music("sound\\bg2.mp3", ""); }, {}, "sound\\bg2.mp3"},
        {"music names compare byte for byte", 0, "sound\\bg2.mp3", 1.0, 1.0,
         [] { music("sound\\BG2.mp3", "repeat"); },
         {"close bg", "open sound\\BG2.mp3 alias bg", "play bg repeat", "setaudio bg volume to 1000"},
         "sound\\BG2.mp3"},
        {"music volume 0.0, empty options keep the trailing blank", 0, "", 1.0, 0.0,
         [] { music("sound\\bg3.mp3", ""); },
         {"close bg", "open sound\\bg3.mp3 alias bg", "play bg ", "setaudio bg volume to 0"},
         "sound\\bg3.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the effect counter back to 0 and forgets the current music, so each case numbers
        // its aliases from snd1. It also switches recording off, which is why recording is turned
        // on after it.
        reset_globals();
        media_test::record(true);
        // What came before, through the same calls: the effects, the music.
        for (int i = 0; i < c.effects_before; ++i) effect("sound\\down.mp3", "");
        // Played through play_music so that current_music is set the way the game sets it; the
        // cases that repeat the same music depend on that.
        if (!c.music_before.empty()) music(c.music_before.c_str(), "repeat");
        // Drops the commands of the preparation, leaving only those of the call under test.
        media_test::take_recorded();
        // The volumes are set once the preparation is done, so they apply to the call under test
        // and to nothing before it.
        settings.sound_volume = c.sound_volume;
        settings.music_volume = c.music_volume;

        c.act();

        Commands sent = media_test::take_recorded();
        // The whole list is compared, so an extra command, a missing one or a different order
        // fails the case.
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(current_music, c.music_after);
    }
}

// A command holds at most 255 characters. With a name of 400, the open command keeps its first 5
// characters and 250 of the name, and the alias part is lost.
TEST(SoundCommands, NameTooLongForTheBufferIsCutNotOverflowed) {
    reset_globals();
    media_test::record(true);
    const std::string name(400, 'x');
    play_sound(name, "");
    play_music(name, std::string(400, 'r'));
    Commands sent = media_test::take_recorded();
    // Three commands from the effect (open, play, volume) and four from the music (close, open,
    // play, volume). This stops the test early because the lines below index into the list.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], ("open " + name).substr(0, 255));
    // The cut does not carry over: the next, shorter command is whole again.
    EXPECT_EQ(sent[1], "play snd1 ");
    EXPECT_EQ(sent[2], "setaudio snd1 volume to 1000");
    EXPECT_EQ(sent[4], ("open " + name).substr(0, 255));
    // The options are cut by the same limit: 8 characters of command and 247 of the 400 letters
    // remain.
    EXPECT_EQ(sent[5], ("play bg " + std::string(400, 'r')).substr(0, 255));
    EXPECT_EQ(current_music, name);  // the state keeps the whole name
}

}  // namespace
