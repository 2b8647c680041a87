#!/usr/bin/env bash
# Start-up time: from launching a program under Xvfb to the first frame it shows
# in its window, for the built game and for two floors (bench/floor_window.c: a
# bare SDL2 window with the same hints showing one filled frame at the same
# size, "floor", and the same with one line of SDL_ttf text in a font found
# through fontconfig, "text"), at 400 x 400 and 1200 x 1200, in alternating
# runs. Each program's resident memory once its first frame is shown is
# printed beside (VmRSS, MB).
#
# The first frame is seen from outside: bench/first_frame_shim.c, preloaded,
# notes the moment the program's first SDL_UpdateWindowSurface(Rects) call
# returns; the launch time is taken on the same clock just before the process
# starts. Both helpers are built here with cc.
#
#   bench/startup_time.sh path/to/glomix [rounds]     (default 11 rounds)
#
# Each round runs the game and the floor once at each size (the order flips
# every round). Prints each program's median, quartiles and extremes in ms, the
# ratio of the medians at each size, and the machine's load before and after.
# SDL_AUDIODRIVER is passed through (default dummy), so the game's start can be
# measured against a missing or slow sound server too.
set -u

BIN=$(readlink -f "${1:?usage: $0 path/to/glomix [rounds]}")
ROUNDS=${2:-11}
HERE=$(cd "$(dirname "$0")" && pwd)
DATA=$HERE/../data
. "$HERE/game_folder.sh"

for tool in Xvfb python3 cc pkg-config; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/glomix-start.XXXXXX")
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# shellcheck disable=SC2046
cc -O2 -o "$WORK/floor_window" "$HERE/floor_window.c" $(pkg-config --cflags --libs sdl2 SDL2_ttf fontconfig) ||
    { echo "cannot build the floor program" >&2; exit 2; }
cc -O2 -shared -fPIC -o "$WORK/first_frame_shim.so" "$HERE/first_frame_shim.c" -ldl ||
    { echo "cannot build the first-frame shim" >&2; exit 2; }

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 10 DISPLAY_NUMBER <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$DISPLAY_NUMBER
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

for size in 400 1200; do
    game=$WORK/game-$size
    game_folder "$game" "$size"
done

python3 - "$BIN" "$WORK" "$ROUNDS" <<'PYEOF'
import os, statistics, subprocess, sys, time

binary, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, LD_PRELOAD=os.path.join(work, "first_frame_shim.so"))
floor = os.path.join(work, "floor_window")
sizes = (400, 1200)


def first_frame_ms(argv, folder):
    """Launch to first frame, the main thread's and the whole process's CPU
    time until then, in ms; None when no frame came within 20 s."""
    launched = time.monotonic()
    proc = subprocess.Popen(argv, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    shown = None
    for line in proc.stderr:
        if line.startswith("first-frame "):
            shown, cpu, all_cpu = (float(v) for v in line.split()[1:4])
            break
        if time.monotonic() > launched + 20:
            break
    time.sleep(0.5)  # past what follows the first picture
    resident = resident_mb(proc.pid)
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    time.sleep(0.3)  # let the X server forget the window
    return None if shown is None else ((shown - launched) * 1000, cpu * 1000, all_cpu * 1000, resident)


def resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def run(program, size):
    if program == "glomix":
        return first_frame_ms([binary], os.path.join(work, f"game-{size}"))
    if program == "text":
        return first_frame_ms([floor, str(size), str(size), "text"], work)
    return first_frame_ms([floor, str(size), str(size)], work)


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


load_before = load()
programs = ("glomix", "floor", "text")
for size in sizes:  # one unmeasured run each: files and libraries into the page cache
    for program in programs:
        run(program, size)
times = {(p, s): [] for p in programs for s in sizes}
cpu = {(p, s): [] for p in programs for s in sizes}
process_cpu = {(p, s): [] for p in programs for s in sizes}
memory = {(p, s): [] for p in programs for s in sizes}
for r in range(rounds):
    for size in sizes:
        order = programs if r % 2 == 0 else tuple(reversed(programs))
        for program in order:
            t = run(program, size)
            if t is None:
                print(f"round {r + 1}: {program} at {size} showed no frame", file=sys.stderr)
            else:
                times[(program, size)].append(t[0])
                cpu[(program, size)].append(t[1])
                process_cpu[(program, size)].append(t[2])
                memory[(program, size)].append(t[3])
load_after = load()

print(f"load average before: {load_before}; after: {load_after}; cores: {os.cpu_count()}")
print("launch to first frame (ms); main thread's CPU until then (ms); all threads' CPU until then (ms)")
print(f"{'program':8} {'size':>9} {'runs':>4} {'median':>8} {'q1':>7} {'q3':>7} {'min':>7} {'max':>7}"
      f" | {'cpu med':>8} {'min':>6} {'max':>6} | {'all med':>8} | {'RSS MB':>6}")
medians, cpu_medians = {}, {}
for size in sizes:
    for program in programs:
        t = sorted(times[(program, size)])
        c = sorted(cpu[(program, size)])
        if not t:
            continue
        q = statistics.quantiles(t, n=4) if len(t) >= 2 else [t[0]] * 3
        medians[(program, size)] = statistics.median(t)
        cpu_medians[(program, size)] = statistics.median(c)
        print(f"{program:8} {size:>4}x{size:<4} {len(t):>4} {medians[(program, size)]:8.1f} "
              f"{q[0]:7.1f} {q[2]:7.1f} {t[0]:7.1f} {t[-1]:7.1f} | "
              f"{cpu_medians[(program, size)]:8.1f} {c[0]:6.1f} {c[-1]:6.1f} | "
              f"{statistics.median(process_cpu[(program, size)]):8.1f} | "
              f"{statistics.median(memory[(program, size)]):6.1f}")
for size in sizes:
    for floor_name in ("floor", "text"):
        if ("glomix", size) in medians and (floor_name, size) in medians:
            print(f"ratio at {size} to {floor_name}: {medians[('glomix', size)] / medians[(floor_name, size)]:.2f} "
                  f"(CPU {cpu_medians[('glomix', size)] / cpu_medians[(floor_name, size)]:.2f})")
if len(medians) < len(programs) * len(sizes):
    sys.exit(1)
PYEOF
