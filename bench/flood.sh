#!/usr/bin/env bash
# Floods in a real window: runs the built game under Xvfb, starts a game and
# queues in front of it (stopped meanwhile) floods of key presses and mouse
# messages, each followed by a click that pauses the game. Reports per flood
# how long the game took to answer that click and its resident memory once at
# rest again, and how long a close box sent behind one more flood took to end
# the game. The flood test (tests/e2e/test_flood.sh) sends the same floods
# through the same helpers (tests/e2e/flood_lib.sh), with bounds.
#
#   bench/flood.sh path/to/glomix [floods] [keys] [mouse messages]
#                                  (default 4 floods of 20000 keys and 6000 mouse messages)
#
# Needs what the end-to-end tests need (Xvfb, xdotool, ImageMagick, a C
# compiler with libx11-dev and libxtst-dev; make test installs them). Waiting
# for the game's answer to a flood, and for its end, is bounded by BENCH_WAIT
# (600 s); every other wait by E2E_WAIT, as in the tests. A failure names its
# step; its evidence is kept in $BENCH_OUT/e2e-shots (BENCH_OUT defaults to
# /tmp/glomix-bench).
set -u
BIN=$(readlink -f "${1:?usage: $0 path/to/glomix [floods] [keys] [mouse]}")
FLOODS=${2:-4}
FLOOD_KEYS=${3:-20000}
FLOOD_MOUSE=${4:-6000}
BENCH_WAIT=${BENCH_WAIT:-600}
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${BENCH_OUT:-/tmp/glomix-bench}
mkdir -p "$OUT"

. "$HERE/../tests/e2e/lib.sh"
. "$HERE/../tests/e2e/flood_lib.sh"
e2e_init "$BIN" "$HERE/.." "$OUT"
TEST_NAME=flood_bench

step "build the flood tool"
build_flood_tool
start_xvfb
step "start a game"
make_game_dir
start_playing

printf '%-6s %12s %12s\n' flood "answered s" "resident KB"
printf '%-6s %12s %12s\n' before - "$(resident_kb)"
for i in $(seq "$FLOODS"); do
    step "flood $i of $FLOODS: $FLOOD_KEYS keys and $FLOOD_MOUSE mouse messages"
    flood_and_answer "$FLOOD_KEYS" "$FLOOD_MOUSE" "$BENCH_WAIT"
    printf '%-6s %12s %12s\n' "$i" "$ANSWER_S" "$RSS_KB"
done
step "close box behind one more flood"
send_flood "$FLOOD_KEYS" "$FLOOD_MOUSE" close_box
E2E_WAIT=$BENCH_WAIT wait_exit 0
awk -v s="$SENT_AT" -v e="$(date +%s.%N)" \
    'BEGIN { printf "close box behind a flood: the game ended after %.2f s\n", e - s }'
