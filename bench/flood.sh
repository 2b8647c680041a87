#!/usr/bin/env bash
# Floods in a real window: runs the built game under Xvfb, starts a game and
# queues in front of it (stopped meanwhile) floods of key presses and mouse
# messages, each followed by a click that pauses the game. Reports per flood
# how long the game took to answer that click and its resident memory once at
# rest again, and how long a close box sent behind one more flood took to end
# the game.
#
#   bench/flood.sh path/to/glomix [floods] [keys] [mouse messages]
#                                  (default 4 floods of 20000 keys and 6000 mouse messages)
#
# Needs what the end-to-end tests need (Xvfb, xdotool, ImageMagick, a C
# compiler with libxtst-dev). No wait is bounded but by BENCH_WAIT (600 s).
set -u
BIN=$(readlink -f "${1:?usage: $0 path/to/glomix [floods] [keys] [mouse]}")
FLOODS=${2:-4}
FLOOD_KEYS=${3:-20000}
FLOOD_MOUSE=${4:-6000}
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${BENCH_OUT:-/tmp/glomix-bench}
mkdir -p "$OUT"

. "$HERE/../tests/e2e/lib.sh"
e2e_init "$BIN" "$HERE/.." "$OUT"
E2E_WAIT=${BENCH_WAIT:-600}

FLOOD=$OUT/e2e-tools/flood
mkdir -p "$OUT/e2e-tools"
cc -O1 -o "$FLOOD" "$HERE/../tests/e2e/flood.c" -lXtst -lX11 || fail "cannot build the flood tool"

start_xvfb
make_game_dir
start_game
E2E_WAIT=15 wait_caption "Glomix - Menu"
keys Return
E2E_WAIT=15 wait_caption "Glomix - Play"

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status"; }

# queue_flood COMMAND...: the flood and then COMMAND, queued while the game is
# stopped; sets GO to when it goes on.
queue_flood() {
    focus_window
    park_pointer
    sleep 0.3
    kill -STOP "$GAME_PID"
    "$FLOOD" "$WID" "$FLOOD_KEYS" "$FLOOD_MOUSE" || { kill -CONT "$GAME_PID"; fail "the flood tool failed"; }
    "$@"
    GO=$(now)
    kill -CONT "$GAME_PID"
}

printf '%-6s %12s %12s\n' flood "answered s" "resident KB"
printf '%-6s %12s %12s\n' before - "$(resident_kb)"
for i in $(seq "$FLOODS"); do
    queue_flood click_at 0.15 0.5
    while [ "$(caption)" != "Glomix - Pause" ]; do
        game_alive || fail "the game ended"
        awk -v g="$GO" -v n="$(now)" -v w="$E2E_WAIT" 'BEGIN { exit !(n - g > w) }' && fail "no answer"
        sleep 0.05
    done
    answered=$(seconds_since "$GO")
    keys Escape
    keys Down
    wait_caption "Glomix - Play"
    wait_still
    printf '%-6s %12s %12s\n' "$i" "$answered" "$(resident_kb)"
done
queue_flood close_box
while game_alive; do sleep 0.05; done
echo "close box behind a flood: the game ended after $(seconds_since "$GO") s"
