// The compose table the window's input method reads as the video system starts.
#pragma once

#include <functional>
#include <string_view>

namespace kit {

// Every sequence of X's standard compose table whose result is a character the
// game takes from typed text (printable ASCII), one per line, in that table's
// own notation: dead keys and the Compose key still type ' ` ^ ~ " and the rest.
std::string_view short_compose_table();

// Runs `start` (the start of the video system, when the input method reads its
// table) with the input method given the short table instead of the full one
// of five thousand-odd lines, whose other sequences only make characters the
// game drops and whose reading costs the start about 10 ms. A table the player
// chose (XCOMPOSEFILE, ~/.XCompose) is left in force. The variable is unset
// again afterwards.
void start_with_short_compose_table(const std::function<void()>& start);

}  // namespace kit
