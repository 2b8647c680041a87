// The choice of what a long backlog of window-system input loses, apart from
// the window system itself (backlog.cpp reads and cuts X11's queue).
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

enum class BacklogKind : std::uint8_t {
    other,          // always kept: window changes, focus, the pointer entering...
    key_press,
    key_release,
    button_press,   // the wheel's turns are presses of buttons 4 to 7
    button_release,
    pointer_move,
    raw_pointer,    // XInput's raw device report; SDL uses it only in relative mode
    close_request,  // the window manager passing on the close box
};

struct BacklogEntry {
    BacklogKind kind = BacklogKind::other;
    std::uint8_t code = 0;  // key code or button number
    bool dropped = false;
};

// How much of each kind a long queue keeps, the newest first.
struct BacklogKeeps {
    int key_presses = 256;
    int button_presses = 256;
    int pointer_moves = 1024;  // and as many raw reports
};

// Marks what a long queue drops: all but the newest presses of keys and of
// buttons, each with the release that follows it (a release whose press came
// before the queue stays, so no key is left held), and all but the newest
// pointer moves, except the move just before a kept button event (SDL places a
// press where the pointer last moved). Everything else stays.
void choose_dropped(std::vector<BacklogEntry>& entries, const BacklogKeeps& keeps = {});

}  // namespace kit
