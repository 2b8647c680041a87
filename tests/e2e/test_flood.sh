#!/usr/bin/env bash
# Floods during play: each 20,000 key presses and a storm of mouse messages
# (moves, wheel turns, right clicks) queued in front of the game at once.
# The game keeps up: it answers the click sent behind each flood
# (a click on the side panel, which pauses it) within a wait that grows with
# the flood's size. Its resident memory, taken once the game is at rest again,
# stays flat after two warm-up floods. A close box sent right behind
# one more flood ends the game within two seconds, every file whole, and so
# does one sent right behind a flood that arrives while the game runs.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

FLOOD_KEYS=20000
FLOOD_MOUSE=6000
FLOODS=5           # memory is judged over the floods after the warm-up
WARM_UP_FLOODS=2   # Xlib's queue and the heap reach their size over the first two
RSS_MARGIN_KB=3072 # what the later floods may add to the memory after the warm-up
# A flood of n events must be answered within FLOOD_BASE_WAIT + n / EVENTS_PER_SECOND
# seconds (on a loaded CI machine; an idle one needs a fraction of it).
FLOOD_BASE_WAIT=4
EVENTS_PER_SECOND=5000

start_xvfb
make_game_dir
start_playing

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
    game_sync  # the game has taken these in
    stop_while_idle
    "$FLOOD" "$WID" "$FLOOD_KEYS" "$FLOOD_MOUSE" || { kill -CONT "$GAME_PID"; fail "the flood tool failed"; }
    "$@"
    SENT_AT=$(date +%s.%N)
    kill -CONT "$GAME_PID"
}

# stop_while_idle: stops the game where it idles between frames (asleep until
# its next frame), not inside its read of the window system's queue: the flood
# is to wait for the game's next look at the queue, as it does when the game
# falls behind. A backlog that arrives in the middle of a read is taken in by
# that read as it comes, which this test does not cover.
stop_while_idle() {
    local try call
    for ((try = 0; try < 200; try++)); do
        kill -STOP "$GAME_PID"
        read -r call _ <"/proc/$GAME_PID/syscall"
        [ "$call" = 230 ] && return 0  # clock_nanosleep: the pacing's sleep
        kill -CONT "$GAME_PID"
        sleep 0.01
    done
    fail "the game was never found asleep between frames"
}

# queued_click FX FY: a left click at a fraction of the client area that does
# not wait for the game to read it (the game may be stopped).
queued_click() {
    send_pointer_to "$1" "$2"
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

echo "   resident $(resident_kb) KB before the floods"
warm_kb=0
for i in $(seq "$FLOODS"); do
    if [ "$i" -le "$WARM_UP_FLOODS" ]; then
        step "warm-up flood $i: $FLOOD_KEYS keys and $FLOOD_MOUSE mouse messages"
    else
        step "flood $i of $FLOODS"
    fi
    flood_and_answer
    if [ "$i" -le "$WARM_UP_FLOODS" ]; then
        [ "$RSS_KB" -gt "$warm_kb" ] && warm_kb=$RSS_KB
        highest_kb=$warm_kb
    elif [ "$RSS_KB" -gt "$highest_kb" ]; then
        highest_kb=$RSS_KB
    fi
done
step "memory flat across the floods"
[ $((highest_kb - warm_kb)) -le "$RSS_MARGIN_KB" ] ||
    fail "resident memory grew from $warm_kb KB after the warm-up to $highest_kb KB (margin $RSS_MARGIN_KB KB)"

step "close box right behind a flood"
send_flood close_box
E2E_WAIT=2 wait_exit 0
awk -v s="$SENT_AT" -v e="$(date +%s.%N)" 'BEGIN { printf "   ended %.2f s after the flood\n", e - s }'
expect_whole_files
expect_file glomix.ini 'lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n'
expect_file highscore.db '0\r\n'

# A live flood: sent while the game runs, so much of it arrives while the game
# is taking in what came before. The close box sent right behind it still ends
# the game within two seconds (bench/close_under_flood.sh measures it).
step "close box right behind a live flood"
start_playing
focus_window
park_pointer
"$FLOOD" "$WID" "$FLOOD_KEYS" 5000 || fail "the flood tool failed"
close_box
SENT_AT=$(date +%s.%N)
E2E_WAIT=2 wait_exit 0
awk -v s="$SENT_AT" -v e="$(date +%s.%N)" 'BEGIN { printf "   ended %.2f s after the close box\n", e - s }'
expect_whole_files
expect_file glomix.ini 'lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n'
expect_file highscore.db '0\r\n'
