// Shared by the kit's test seams (this folder only).
#pragma once

namespace kit_test {

// Input was injected: the wait for it is over, the idle count starts afresh.
void input_injected();

}  // namespace kit_test
