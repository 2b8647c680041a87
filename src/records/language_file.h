// The language file named by settings.language_file: 21 lines, one UiText field each.
#pragma once

#include "platform/file_io.h"

// Reads it, or writes it from the built-in texts when absent (what became of
// that write is returned). The lines a file lacks (one cut short, or left
// empty by a copy that failed) keep their built-in English texts rather than
// going blank; an empty line present is an empty text. The texts are written
// only into the game's folder or one below it: a path that leads elsewhere
// (through "..", an absolute path or a link) is read like any other but never
// written.
SaveResult load_language_file();
// How many lines the last read found missing.
extern int language_lines_missing;
