// Placeholder so the program links until this module lands; replaced by its owner.
#include "records/high_scores.h"

HighScoreTable high_scores;
void load_high_scores() {}
void read_high_scores() {}
void save_high_scores() {}
void add_high_score(std::string) {}
void sort_high_scores() {}
