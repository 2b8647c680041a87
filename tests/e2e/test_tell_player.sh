#!/usr/bin/env bash
# `glomix --tell-player TEXT`, the launcher's way to tell a player why the game
# cannot start: the window shows any text at once and answers its close box,
# whatever the text (128 KB in one word, a path in UTF-8), and reads and writes
# no file. Any other command line gets a usage line and exit code 2 (--help:
# the usage on stdout, 0), before a file is touched.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# tell TEXT: the message window in an empty folder, shown with its text.
tell() {
    mkdir -p "$WORK/empty"
    : >"$WORK/game.log"
    start_command sh -c 'cd "$1" && exec "$2" --tell-player "$3"' sh "$WORK/empty" "$GAME_BIN" "$1"
    wait_caption Glomix
    wait_still
    expect_color 0 0 1 1 FCFC54 100 "the message's text"
}
expect_no_file() {
    [ -z "$(ls -A "$WORK/empty")" ] || fail "files were made: $(ls -A "$WORK/empty")"
}

step "128 KB in one word: shown, and the close box answers"
tell "$(head -c 131071 /dev/zero | tr '\0' x)"
close_box
wait_exit 0
expect_no_file

step "a path in UTF-8"
tell "cannot make your game folder /home/José/中文/.local/share/glomix: Permission denied"
keys Return
wait_exit 0
expect_no_file

# usage CODE STREAM ARG...: the command line gets the usage line on STREAM
# (out or err) and exit code CODE, at once, and no file is made.
usage() {
    local want=$1 stream=$2 rc
    shift 2
    (cd "$WORK/empty" && exec timeout "$E2E_WAIT" "$GAME_BIN" "$@" >"$WORK/out" 2>"$WORK/err")
    rc=$?
    [ "$rc" -eq "$want" ] || fail "glomix $* exits with $rc, expected $want"
    grep -q '^usage: glomix' "$WORK/$stream" || fail "glomix $*: no usage line on std$stream: $(cat "$WORK/out" "$WORK/err")"
    expect_no_file
}
for args in "--tell-player" "--fullscreen" "--tell-player a b" "-x"; do
    step "glomix $args"
    # shellcheck disable=SC2086
    usage 2 err $args
done
step "glomix --help"
usage 0 out --help
