// Gravity, the group search, merging, scoring, level-ups and their pacing.
#pragma once

void settle();
bool merge_groups();
void settle_and_merge();
