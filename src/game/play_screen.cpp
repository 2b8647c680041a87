// Placeholder so the program links until this module lands; replaced by its owner.
#include "game/play_screen.h"

std::string entered_name;
void play_screen() {}
