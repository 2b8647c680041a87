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
. "$(dirname "$0")/flood_lib.sh"
e2e_init "$@"
build_flood_tool

FLOOD_KEYS=20000
FLOOD_MOUSE=6000
FLOODS=5           # memory is judged over the floods after the warm-up
WARM_UP_FLOODS=2   # Xlib's queue and the heap reach their size over the first two
RSS_MARGIN_KB=3072 # what the later floods may add to the memory after the warm-up
# A flood of n events must be answered within FLOOD_BASE_WAIT + n / EVENTS_PER_SECOND
# seconds (on a loaded CI machine; an idle one needs a fraction of it).
FLOOD_BASE_WAIT=4
EVENTS_PER_SECOND=5000
bound=$((FLOOD_BASE_WAIT + (FLOOD_KEYS * 2 + FLOOD_MOUSE) / EVENTS_PER_SECOND))

start_xvfb
make_game_dir
start_playing

echo "   resident $(resident_kb) KB before the floods"
warm_kb=0
for i in $(seq "$FLOODS"); do
    if [ "$i" -le "$WARM_UP_FLOODS" ]; then
        step "warm-up flood $i: $FLOOD_KEYS keys and $FLOOD_MOUSE mouse messages"
    else
        step "flood $i of $FLOODS"
    fi
    flood_and_answer "$FLOOD_KEYS" "$FLOOD_MOUSE" "$bound"
    echo "   answered $ANSWER_S s after the flood (bound $bound s); resident $RSS_KB KB"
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
send_flood "$FLOOD_KEYS" "$FLOOD_MOUSE" close_box
E2E_WAIT=2 wait_exit 0
awk -v s="$SENT_AT" -v e="$(date +%s.%N)" 'BEGIN { printf "   ended %.2f s after the flood\n", e - s }'
expect_whole_files
expect_config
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
expect_config
expect_file highscore.db '0\r\n'
