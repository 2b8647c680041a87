// Placeholder so the program links until this module lands; replaced by its owner.
#include "audio/sound.h"

char media_command[256];
int effect_counter = 0;
std::string current_music;
void play_sound(std::string, std::string) {}
void play_music(std::string, std::string) {}
