#!/usr/bin/env bash
# The close box under a live flood: runs the built game under Xvfb, starts a
# game, and while it runs floods it with key presses and pointer messages sent
# as fast as the X server takes them (the game is not stopped); the close box
# follows right behind the flood. Prints, per round, how long the game took to
# end after the close box was sent, then the median and the longest.
#
#   bench/close_under_flood.sh path/to/glomix [rounds] [keys] [mouse messages]
#                              (default 10 rounds of 20000 keys and 5000 mouse messages)
#
# Needs what the end-to-end tests need (Xvfb, xdotool, a C compiler with
# libxtst-dev). A round that does not end within BENCH_WAIT seconds (60) fails.
set -u
BIN=$(readlink -f "${1:?usage: $0 path/to/glomix [rounds] [keys] [mouse]}")
ROUNDS=${2:-10}
FLOOD_KEYS=${3:-20000}
FLOOD_MOUSE=${4:-5000}
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${BENCH_OUT:-/tmp/glomix-bench}
mkdir -p "$OUT/e2e-tools"

. "$HERE/../tests/e2e/lib.sh"
e2e_init "$BIN" "$HERE/.." "$OUT"
LIMIT=${BENCH_WAIT:-60}

FLOOD=$OUT/e2e-tools/flood
cc -O1 -o "$FLOOD" "$HERE/../tests/e2e/flood.c" -lXtst -lX11 || fail "cannot build the flood tool"

start_xvfb

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

times=()
for round in $(seq "$ROUNDS"); do
    make_game_dir
    start_playing
    focus_window
    park_pointer
    "$FLOOD" "$WID" "$FLOOD_KEYS" "$FLOOD_MOUSE" || fail "the flood tool failed"
    "$WM_CLOSE" "$WID" || fail "could not send the close box"
    sent=$(now_us)
    while game_alive; do
        (($(now_us) - sent > LIMIT * 1000000)) && fail "round $round: still running after $LIMIT s"
        sleep 0.01
    done
    ms=$((($(now_us) - sent) / 1000))
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
    times+=("$ms")
    printf 'round %3d: ended %6d ms after the close box\n' "$round" "$ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
    printf "%d rounds of %s keys and %s mouse messages: median %d ms, longest %d ms\n",
        NR, keys, mouse, t[int((NR + 1) / 2)], t[NR] }' keys="$FLOOD_KEYS" mouse="$FLOOD_MOUSE"
