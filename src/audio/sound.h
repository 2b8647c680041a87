// Sound effects on rotating channels snd1, snd2, ... and the one looping music
// channel bg, both at the volumes of the settings.
#pragma once

#include <string>

extern char media_command[256];  // every media command is formatted here, then sent
extern int effect_counter;        // effects started since program start
extern std::string current_music; // file of the last play_music that changed the music

void play_sound(const std::string& file, const std::string& options);
void play_music(const std::string& file, const std::string& options);
// Sets the music's volume (0.0..1.0) as it plays.
void set_music_volume(double volume);
