// The language file named by settings.language_file: 21 lines, one UiText field each.
#pragma once

#include "platform/file_io.h"

// Reads it, or writes it from the built-in texts when absent (what became of
// that write is returned).
SaveResult load_language_file();
void read_language_file();
// Writes the 21 texts: a template for a translation. Only into the game's
// folder or one below it: a path that leads elsewhere (through "..", an
// absolute path or a link) is read like any other but never written.
SaveResult write_language_file();
