// The pair under the player's control: it lives in the entry rows of the board.
#pragma once

int compute_spawn_weights();
int random_level();
void spawn_pair();
void move_pair_left();
void move_pair_right();
void rotate_pair();
// The pair's rightmost column: the first column from the right whose lower
// entry-row cell holds a ball; 0 when there is no pair.
int rightmost_pair_column();
