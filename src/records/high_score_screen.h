#pragma once
void high_score_screen();
