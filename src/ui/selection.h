// The selection rule every list screen shares.
#pragma once

// Acts on last_key: Up and Down move the selection (1..count) by one and stop
// at both ends; Tab moves it down and wraps from the last row to the first.
void step_selection(int& selected, int count);
