#include "audio/sound.h"

#include <cstdarg>
#include <cstdio>

#include "platform/media.h"
#include "settings/data_file.h"
#include "settings/settings.h"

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

}  // namespace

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
