// Lines that tell the player of something that went wrong where the game goes
// on (a save that failed): each is written to stderr at once and shown at the
// foot of the window, from the next screen pass until the player's next key,
// button or wheel turn, so it is seen once, in the window where it happened.
// The words are the game's own in English (the language file's 21 texts are
// the screens'); file names and the system's reasons fill them in.
#pragma once

#include <string>
#include <vector>

#include "platform/file_io.h"

struct ToldLine {
    std::string text;
    bool shown = false;  // drawn at least once: the next input dismisses it
};

// What is told and not yet dismissed, oldest first (at most the last few).
extern std::vector<ToldLine> told_lines;

void tell_player(const std::string& line);
// For a save that failed: "<file> was not saved: <reason>".
void tell_if_not_saved(const std::string& file, const SaveResult& result);

// Draws the lines told over the foot of the window, black with red text, one
// row each; true when there were any.
bool draw_told_lines();
// The player has answered: the lines drawn so far are done (one told since
// stays for the next pass).
void dismiss_told_lines();
