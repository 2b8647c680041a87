// The player's two files saved when the screens need them, each failure told
// (ui/told_lines.h). A game a save could not write waits in the table and goes out
// with the next save of either file, or at a normal exit.
#pragma once

#include <string>

// glomix.ini, as the options and pause screens save it when left, and the
// games still waiting.
void save_settings_and_waiting_games();
// highscore.db, then glomix.ini, at the end of a named game. A busy folder is
// waited for once.
void save_recorded_game();
// At a normal exit: what is still waiting (games, and settings a failed save
// left), saved once more. What to tell the player when games are still not
// saved after that; empty when nothing is lost.
std::string save_before_exit();
