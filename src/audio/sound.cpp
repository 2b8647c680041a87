#include "audio/sound.h"

#include <cstdarg>
#include <cstdio>

#include "platform/media.h"
#include "settings/settings.h"
#include "settings/truncate_to_int.h"

char media_command[256];
int effect_counter = 0;
std::string current_music;

namespace {

// Effects keep this many newest channels open; the one before them is closed.
constexpr int open_effect_channels = 16;

// A volume 0.0..1.0 as the command's 0..1000, truncated toward zero.
int volume_value(double volume) { return truncate_to_int(volume * 1000); }

// Formats one command into media_command and sends it. vsnprintf cuts a command
// that does not fit; it never writes past the buffer.
__attribute__((format(printf, 1, 2))) void send(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(media_command, sizeof media_command, format, args);
    va_end(args);
    media_send(media_command);
}

// The one table of the game's sound files, by meaning.
const char* file_of(Effect effect) {
    switch (effect) {
        case Effect::selection_moved: return "sound\\down.mp3";
        case Effect::value_changed: return "sound\\levelup.mp3";
        case Effect::screen_opened: return "sound\\clear.mp3";
        case Effect::screen_left: return "sound\\create.mp3";
        case Effect::game_started: return "sound\\levelup.mp3";
        case Effect::ball_fell: return "sound\\down.mp3";
        case Effect::groups_cleared: return "sound\\clear.mp3";
        case Effect::balls_created: return "sound\\create.mp3";
        case Effect::level_up: return "sound\\levelup.mp3";
        case Effect::game_over: return "sound\\gameover.mp3";
        case Effect::hidden_mode_on: return "sound\\gameover.mp3";
        case Effect::leaving_game: return "sound\\gameover.mp3";
    }
    return "";
}

const char* file_of(Music music) {
    switch (music) {
        case Music::menu: return "sound\\bg2.mp3";
        case Music::early_levels: return "sound\\bg1.mp3";
        case Music::late_levels: return "sound\\bg2.mp3";
        case Music::closing: return "sound\\bg3.mp3";
    }
    return "";
}

}  // namespace

void play_sound(Effect effect, const std::string& options) { play_sound(file_of(effect), options); }

void play_music(Music music) { play_music(file_of(music), "repeat"); }

void play_sound(const std::string& file, const std::string& options) {
    int n = ++effect_counter;
    if (n > open_effect_channels) send("close snd%i", n - open_effect_channels);
    send("open %s alias snd%i", file.c_str(), n);
    send("play snd%i %s", n, options.c_str());
    send("setaudio snd%i volume to %i", n, volume_value(settings.sound_volume));
}

void play_music(const std::string& file, const std::string& options) {
    if (file == current_music) return;
    current_music = file;
    send("close bg");
    send("open %s alias bg", file.c_str());
    send("play bg %s", options.c_str());
    send("setaudio bg volume to %i", volume_value(settings.music_volume));
}

void set_music_volume(double volume) { send("setaudio bg volume to %i", volume_value(volume)); }
