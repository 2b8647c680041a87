// Placeholder so the program links until this module lands; replaced by its owner.
#include "settings/clamps.h"

void clamp_settings() {}
void clamp_live_settings() {}
