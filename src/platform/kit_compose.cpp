/*
 * Starts the video system with a small compose table held in memory. The table text is written to
 * an unnamed memory file, whose /proc name stands in XCOMPOSEFILE only while the start callback
 * runs; the variable and the descriptor are dropped afterwards. When the player has a table, or
 * the file cannot be made or reached, the callback runs with the environment untouched.
 */
#include "platform/kit_compose.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kit {

namespace {

// A raw string, so the backslashes in "\"" and "\\" reach the reader as the table notation's own
// escapes.
constexpr std::string_view ascii_sequences = R"table(
<dead_tilde> <space> : "~" asciitilde
<dead_tilde> <dead_tilde> : "~" asciitilde
<Multi_key> <minus> <space> : "~" asciitilde
<Multi_key> <space> <minus> : "~" asciitilde
<dead_acute> <space> : "'" apostrophe
<dead_grave> <space> : "`" grave
<dead_grave> <dead_grave> : "`" grave
<dead_circumflex> <space> : "^" asciicircum
<dead_circumflex> <dead_circumflex> : "^" asciicircum
<Multi_key> <greater> <space> : "^" asciicircum
<Multi_key> <space> <greater> : "^" asciicircum
<dead_diaeresis> <space> : "\"" quotedbl
<Multi_key> <plus> <plus> : "#" numbersign
<Multi_key> <A> <T> : "@" at
<Multi_key> <parenleft> <parenleft> : "[" bracketleft
<Multi_key> <parenright> <parenright> : "]" bracketright
<Multi_key> <slash> <slash> : "\\" backslash
<Multi_key> <slash> <less> : "\\" backslash
<Multi_key> <less> <slash> : "\\" backslash
<Multi_key> <parenleft> <minus> : "{" braceleft
<Multi_key> <minus> <parenleft> : "{" braceleft
<Multi_key> <parenright> <minus> : "}" braceright
<Multi_key> <minus> <parenright> : "}" braceright
<Multi_key> <slash> <asciicircum> : "|" bar
<Multi_key> <asciicircum> <slash> : "|" bar
<Multi_key> <V> <L> : "|" bar
<Multi_key> <L> <V> : "|" bar
<Multi_key> <v> <l> : "|" bar
<Multi_key> <l> <v> : "|" bar
<Multi_key> <L> <T> : "<" less
<Multi_key> <l> <t> : "<" less
<Multi_key> <G> <T> : ">" greater
<Multi_key> <g> <t> : ">" greater
<dead_belowcomma> <dead_belowcomma> : "," comma
<dead_belowcomma> <space> : "," comma
<dead_currency> <S> : "$" dollar
<dead_stroke> <dead_stroke> : "/" slash
<dead_stroke> <space> : "/" slash
)table";

// A set XCOMPOSEFILE counts even when empty, and ~/.XCompose counts by existing, readable or not.
bool player_chose_a_table() {
    if (std::getenv("XCOMPOSEFILE")) return true;
    const char* home = std::getenv("HOME");
    return home && *home && ::access((std::string(home) + "/.XCompose").c_str(), F_OK) == 0;
}

// An unnamed file in memory holding the table; -1 when none can be made.
int table_file() {
    const int fd = ::memfd_create("glomix-compose", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const std::string_view table = short_compose_table();
    // A short write counts as failure, so a table cut off midway is never used.
    if (::write(fd, table.data(), table.size()) != static_cast<ssize_t>(table.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Drops the line break that follows the raw string's opening, so the text begins with its first
// sequence.
std::string_view short_compose_table() { return ascii_sequences.substr(1); }

void start_with_short_compose_table(const std::function<void()>& start) {
    const int fd = player_chose_a_table() ? -1 : table_file();
    // Xlib opens the table by name; the name of an open descriptor will do
    // (without /proc mounted there is none, and the standard table is read).
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::access(name.c_str(), R_OK) != 0) {
        if (fd >= 0) ::close(fd);
        start();
        return;
    }
    ::setenv("XCOMPOSEFILE", name.c_str(), 1);
    // The descriptor must stay open until this returns, as the name leads through it. Unsetting
    // afterwards restores the environment, since this path is reached only when the variable was
    // not set.
    start();
    ::unsetenv("XCOMPOSEFILE");
    ::close(fd);
}

}  // namespace kit
