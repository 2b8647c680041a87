// Placeholder so the program links until this module lands; replaced by its owner.
#include "game/falling_pair.h"

int compute_spawn_weights() { return 1; }
int random_level() { return 1; }
void spawn_pair() {}
void move_pair_left() {}
void move_pair_right() {}
void rotate_pair() {}
