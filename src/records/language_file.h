// The language file named by settings.language_file: 21 lines, one UiText field each.
#pragma once

void load_language_file();   // read it, or write it from the built-in texts when absent
void read_language_file();
void write_language_file();
