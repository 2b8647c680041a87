// Placeholder so the program links until this module lands; replaced by its owner.
#include "settings/options_screen.h"

void options_screen() {}
void adjust_setting(int, int) {}
