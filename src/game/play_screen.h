/*
 * Declares the play screen's entry point and a globally shared name string.
 */
#pragma once

#include <string>

extern std::string entered_name;
void play_screen();
