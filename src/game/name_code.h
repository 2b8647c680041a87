// The hidden name code typed during play.
#pragma once

#include <string>

#include "game/board.h"

// The characters collected since the last key that emptied them; kept across games.
extern std::string typed_code;

namespace rules {

// Collects one key of the play loop into `typed` (digits, letters and the signs
// among them, 24 at most) or empties it; when `typed` then spells a whole code
// and the hidden mode is off, switches it on and returns true.
bool check_name_code(Board& b, std::string& typed, int key);

}  // namespace rules
