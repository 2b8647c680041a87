# Floods of real input queued in front of the game, shared by the flood test
# (tests/e2e/test_flood.sh) and the flood benchmark (bench/flood.sh). Sourced
# after lib.sh, once e2e_init has run.

# build_flood_tool: sets FLOOD to tests/e2e/flood.c, built.
build_flood_tool() {
    build_tool flood FLOOD -lXtst
}

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status"; }

# send_flood KEYS MOUSE COMMAND...: KEYS key presses, then MOUSE mouse
# messages, and then COMMAND (a click, the close box; it must not wait for the
# game), all queued in front of the game while it is stopped, so the whole
# flood waits for it at once. Sets SENT_AT to when the game goes on.
send_flood() {
    local keys=$1 mouse=$2
    shift 2
    focus_window
    park_pointer
    game_sync  # the game has taken these in
    stop_while_idle
    "$FLOOD" "$WID" "$keys" "$mouse" || { kill -CONT "$GAME_PID"; fail "the flood tool failed"; }
    "$@"
    SENT_AT=$(date +%s.%N)
    kill -CONT "$GAME_PID"
}

# stop_while_idle: stops the game where it idles between frames (asleep until
# its next frame), not inside its read of the window system's queue: the flood
# is to wait for the game's next look at the queue, as it does when the game
# falls behind. A backlog that arrives in the middle of a read is taken in by
# that read as it comes, which the floods do not cover.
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
# not wait for the game to read it (the game is stopped).
queued_click() {
    send_pointer_to "$1" "$2"
    xdo click --delay 1 1 || fail "click"
}

# flood_and_answer KEYS MOUSE BOUND: a flood and behind it a click on the side
# panel, which pauses the game; fails unless it is paused within BOUND
# seconds. Input is served in order, so when that click has paused the game,
# the game has worked through the whole flood. Then it resumes and drops its
# pair, which begins a turn and puts the play caption back (a resumed turn
# keeps the pause caption), and comes to rest. Sets ANSWER_S (seconds from the
# flood to the pause) and RSS_KB (resident memory at rest).
flood_and_answer() {
    local answered
    send_flood "$1" "$2" queued_click 0.15 0.5
    E2E_WAIT=$3 wait_caption "Glomix - Pause"
    answered=$(date +%s.%N)
    ANSWER_S=$(awk -v s="$SENT_AT" -v a="$answered" 'BEGIN { printf "%.2f", a - s }')
    keys Escape
    keys Down
    wait_caption "Glomix - Play"
    wait_still
    RSS_KB=$(resident_kb)
}
