// Placeholder so the program links until this module lands; replaced by its owner.
#include "settings/pause_screen.h"

bool pause_screen() { return false; }
void adjust_live_setting(int, int) {}
