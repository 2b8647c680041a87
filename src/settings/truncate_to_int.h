// A double from a file the player may have edited (a volume in glomix.ini, a
// score) as an int, for the screens, the sounds and the high score table.
#pragma once

#include <climits>
#include <cmath>

// Truncated toward zero. Beyond an int the value is held at its ends rather
// than converted out of range, and one that is not a number counts as 0.
inline int truncate_to_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return INT_MAX;
    if (value <= -2147483649.0) return INT_MIN;
    return static_cast<int>(value);
}
