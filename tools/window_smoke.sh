#!/usr/bin/env bash
# Smoke test of a command that ends by playing the game (`make run`, or
# `tools/fresh_root.sh run ROOT make run`): runs it under a private X server
# started here, waits until the game's window appears (the command may first
# install packages and build, for up to SMOKE_WAIT seconds, default 1800),
# then sends the close box as a window manager does and checks that the
# command ends with code 0. The command's output is shown as it comes.
#
#   tools/window_smoke.sh COMMAND...
#
# Needs Xvfb, xdpyinfo (x11-utils), a C compiler and libx11-dev, for the X
# clients of tests/e2e; evidence of a failure goes to build-smoke/e2e-shots.
. "$(dirname "$0")/../tests/e2e/lib.sh"
if [ $# -eq 0 ]; then
    sed -n '9p' "$0" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$here/build-smoke"
e2e_harness "$here" "$here/build-smoke" window_smoke
e2e_on_exit() {
    [ -n "${TAIL_PID:-}" ] && kill "$TAIL_PID" 2>/dev/null
    wait "${TAIL_PID:-}" 2>/dev/null
}

start_xvfb
step "run $* until the window appears"
: >"$WORK/game.log"
tail -n +1 -f "$WORK/game.log" &
TAIL_PID=$!
start_command "$@"
E2E_WAIT=${SMOKE_WAIT:-1800} find_window
step "close box"
close_box
wait_exit 0
echo "   the window opened and the close box ended $* with code 0"
