// Placeholder so the program links until this module lands; replaced by its owner.
#include "records/high_score_screen.h"

void high_score_screen() {}
