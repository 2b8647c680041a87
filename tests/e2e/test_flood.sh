#!/usr/bin/env bash
# Floods during play: each 20,000 key presses and a storm of mouse messages
# (moves, wheel turns, right clicks) queued in front of the game at once.
# The game keeps up: it answers the click sent behind each flood
# (a click on the side panel, which pauses it) within a wait that grows with
# the flood's size. Its resident memory, taken once the game is at rest again,
# stays flat from the first flood to the last. A close box sent right behind
# one more flood ends the game within two seconds, every file whole.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

FLOOD_KEYS=20000
FLOOD_MOUSE=6000
FLOODS=4           # the first warms up; memory is judged over the other three
RSS_MARGIN_KB=3072 # what the later floods may add to the memory after the first
# A flood of n events must be answered within FLOOD_BASE_WAIT + n / EVENTS_PER_SECOND
# seconds (on a loaded CI machine; an idle one needs a fraction of it).
FLOOD_BASE_WAIT=4
EVENTS_PER_SECOND=5000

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

# send_flood: FLOOD_KEYS key presses, then FLOOD_MOUSE mouse messages, and
# then what follows on the command line (a click, the close box), all queued in
# front of the game while it is stopped, so the whole flood waits for it at
# once. Sets SENT_AT to when the game goes on.
send_flood() {
    focus_window
    park_pointer
    game_sync  # the game has taken these in and idles
    kill -STOP "$GAME_PID"
    "$FLOOD" "$WID" "$FLOOD_KEYS" "$FLOOD_MOUSE" || { kill -CONT "$GAME_PID"; fail "the flood tool failed"; }
    "$@"
    SENT_AT=$(date +%s.%N)
    kill -CONT "$GAME_PID"
}

# queued_click FX FY: a left click at a fraction of the client area that does
# not wait for the game to read it (the game may be stopped).
queued_click() {
    local size w h
    size=$(window_size)
    w=${size% *}
    h=${size#* }
    xdo mousemove --window "$WID" "$(awk -v f="$1" -v n="$w" 'BEGIN {print int(f * n)}')" \
        "$(awk -v f="$2" -v n="$h" 'BEGIN {print int(f * n)}')" || fail "mousemove"
    xdo click --delay 1 1 || fail "click"
}

# flood_and_answer: a flood and behind it a click on the side panel. Input is
# served in order, so when that click has paused the game, the game has worked
# through the whole flood. Then it resumes and drops its pair, which begins a
# turn and puts the play caption back (a resumed turn keeps the pause caption),
# and comes to rest. Sets RSS_KB.
flood_and_answer() {
    local answered bound
    bound=$((FLOOD_BASE_WAIT + (FLOOD_KEYS * 2 + FLOOD_MOUSE) / EVENTS_PER_SECOND))
    send_flood queued_click 0.15 0.5
    E2E_WAIT=$bound wait_caption "Glomix - Pause"
    answered=$(date +%s.%N)
    keys Escape
    keys Down
    wait_caption "Glomix - Play"
    wait_still
    RSS_KB=$(resident_kb)
    awk -v s="$SENT_AT" -v a="$answered" -v b="$bound" -v r="$RSS_KB" 'BEGIN {
        printf "   answered %.1f s after the flood (bound %d s); resident %d KB\n", a - s, b, r }'
}

step "warm-up flood: $FLOOD_KEYS keys and $FLOOD_MOUSE mouse messages"
echo "   resident $(resident_kb) KB before it"
flood_and_answer
first_kb=$RSS_KB
highest_kb=$RSS_KB
for i in $(seq 2 "$FLOODS"); do
    step "flood $i of $FLOODS"
    flood_and_answer
    [ "$RSS_KB" -gt "$highest_kb" ] && highest_kb=$RSS_KB
done
step "memory flat across the floods"
[ $((highest_kb - first_kb)) -le "$RSS_MARGIN_KB" ] ||
    fail "resident memory grew from $first_kb KB after the first flood to $highest_kb KB (margin $RSS_MARGIN_KB KB)"

step "close box right behind a flood"
send_flood close_box
E2E_WAIT=2 wait_exit 0
awk -v s="$SENT_AT" -v e="$(date +%s.%N)" 'BEGIN { printf "   ended %.2f s after the flood\n", e - s }'
expect_whole_files
expect_file glomix.ini 'lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n'
expect_file highscore.db '0\r\n'
