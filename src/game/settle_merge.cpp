// Placeholder so the program links until this module lands; replaced by its owner.
#include "game/settle_merge.h"

void settle() {}
bool merge_groups() { return false; }
void settle_and_merge() {}
