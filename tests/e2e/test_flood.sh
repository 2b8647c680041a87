#!/usr/bin/env bash
# A flood during play: 20,000 queued key presses and a storm of mouse messages
# (moves, wheel turns, right clicks) sent as fast as the X server takes them.
# The game survives it, works through it (it answers the click sent after it),
# and the close box afterwards ends it at once with every file whole. Its
# resident memory and the times are printed.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
start_game
wait_caption "Glomix - Menu"
keys Return
wait_caption "Glomix - Play"

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status"; }

FLOOD=$BUILD_DIR/e2e-tools/flood
if [ ! -x "$FLOOD" ] || [ "$SRC_DIR/tests/e2e/flood.c" -nt "$FLOOD" ]; then
    mkdir -p "$BUILD_DIR/e2e-tools"
    cc -O1 -o "$FLOOD.$$" "$SRC_DIR/tests/e2e/flood.c" -lXtst -lX11 && mv "$FLOOD.$$" "$FLOOD" ||
        fail "cannot build the flood tool (needs libxtst-dev)"
fi

# flood KEYS MOUSE: that many key presses, then mouse messages, all queued at
# once, and last a click on the side panel. Input is served in order (keys
# before mouse messages), so when that click has paused the game, the game has
# worked through the whole flood; then it resumes. Reports the times.
flood() {
    focus_window
    park_pointer
    local start sent done_at
    start=$(date +%s.%N)
    "$FLOOD" "$WID" "$1" "$2" || fail "the flood tool failed"
    sent=$(date +%s.%N)
    # (the click returns once the game has read it, after the whole flood)
    E2E_WAIT=$((E2E_WAIT * 8)) click_at 0.15 0.5
    E2E_WAIT=$((E2E_WAIT * 8)) wait_caption "Glomix - Pause"
    done_at=$(date +%s.%N)
    keys Escape
    wait_still
    awk -v s="$start" -v m="$sent" -v r="$done_at" -v k="$1" -v n="$2" 'BEGIN {
        printf "   %d keys and %d mouse messages sent in %.1f s; worked through %.1f s later\n", k, n, m - s, r - m }'
}

before=$(resident_kb)
step "flood: 20,000 keys and 6,000 mouse messages"
flood 20000 6000
after=$(resident_kb)
# Figures, not checks: under a flood the game falls behind (SDL's X11 event
# pump scans the whole queue for every key release, so a flood costs time
# that grows with its square), and a second flood sent once the first is
# answered has been seen to add memory and to delay the close box by seconds:
# open faults, reported, not passed off as checked.
echo "   resident $before KB before the flood, $after KB after it"

step "close box ends the game at once"
asked=$(date +%s.%N)
close_box
E2E_WAIT=5 wait_exit 0
awk -v a="$asked" -v e="$(date +%s.%N)" 'BEGIN { printf "   ended %.2f s after the close box\n", e - a }'
expect_whole_files
expect_file glomix.ini 'lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n'
expect_file highscore.db '0\r\n'
