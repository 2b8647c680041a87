#!/usr/bin/env bash
# Start-up time: from launching the built game under Xvfb to the first frame it
# shows in its window. The kit prints "first-frame <CLOCK_MONOTONIC seconds>" to
# stderr at its first show when GLOMIX_TRACE_FIRST_FRAME is set; the launch time
# is taken on the same clock just before the process starts.
#
#   bench/startup_time.sh path/to/glomix [runs]     (default 5 runs)
set -u

BIN=$(readlink -f "${1:?usage: $0 path/to/glomix [runs]}")
RUNS=${2:-5}
HERE=$(cd "$(dirname "$0")" && pwd)
DATA=$HERE/../data

command -v Xvfb >/dev/null || { echo "missing tool: Xvfb" >&2; exit 2; }
command -v python3 >/dev/null || { echo "missing tool: python3" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/glomix-start.XXXXXX")
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 10 DISPLAY_NUMBER <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$DISPLAY_NUMBER
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

for d in image sound lg; do
    [ -d "$DATA/$d" ] && cp -r "$DATA/$d" "$WORK/"
done
mkdir -p "$WORK/lg"

python3 - "$BIN" "$WORK" "$RUNS" <<'EOF'
import os, subprocess, sys, time

binary, folder, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, GLOMIX_TRACE_FIRST_FRAME="1")
times = []
for run in range(runs):
    launched = time.monotonic()
    game = subprocess.Popen([binary], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    shown = None
    deadline = launched + 20
    for line in game.stderr:
        if line.startswith("first-frame "):
            shown = float(line.split()[1])
            break
        if time.monotonic() > deadline:
            break
    game.terminate()
    try:
        game.wait(timeout=5)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
    if shown is None:
        print(f"run {run + 1}: no first frame seen", file=sys.stderr)
        continue
    time.sleep(0.5)  # let the previous run and the X server settle
    times.append((shown - launched) * 1000)
    print(f"run {run + 1}: {times[-1]:.1f} ms")
if times:
    times.sort()
    print(f"launch to first frame: median {times[len(times) // 2]:.1f} ms, "
          f"best {times[0]:.1f} ms, worst {times[-1]:.1f} ms over {len(times)} runs")
else:
    sys.exit(1)
EOF
