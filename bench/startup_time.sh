#!/usr/bin/env bash
# Start-up time: from launching a program under Xvfb to the first frame it shows
# in its window that holds its whole first picture (the game's menu with its
# text), for the built game and for floors (bench/floor_window.c): a bare SDL2
# window with the same hints showing one filled frame at the same size,
# "floor"; the same with one line of SDL_ttf text in a font found through
# fontconfig, "text"; and that text frame with the menu's music then looping
# through SDL2_mixer, "music", the floor of the game's memory. At 400 x 400
# and 1200 x 1200, in alternating runs. Each program's resident memory a
# second after its first frame (the music playing by then) is printed beside
# (VmRSS, MB).
#
# The frames are seen from outside: bench/first_frame_shim.c, preloaded, notes
# each SDL_UpdateWindowSurface(Rects) call as it returns, with a digest of the
# pixels it showed; the frame that holds the whole picture is the first whose
# digest is that of the last frame the program showed (the game's idle frames
# change only the frames-per-second figure, which the digest leaves out). The
# launch time is taken on the same clock just before the process starts. Both
# helpers are built here with cc.
#
#   bench/startup_time.sh path/to/glomix [rounds]     (default 11 rounds)
#
# Each round runs every program once at each size (the order flips every
# round). Prints each program's median, quartiles and extremes in ms to the
# whole picture, the median to its first frame of any kind, the ratios of the
# medians at each size, the ratio of the game's memory to the music floor's,
# and the machine's load before and after. SDL_AUDIODRIVER is passed through
# (default dummy), so the game's start can be measured against a missing or
# slow sound server too.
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
cc -O2 -o "$WORK/floor_window" "$HERE/floor_window.c" $(pkg-config --cflags --libs sdl2 SDL2_ttf SDL2_mixer fontconfig) ||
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
programs = ("glomix", "floor", "text", "music")


def frame_of(line):
    """(seconds, CPU seconds, process CPU seconds, digest) of a "frame" line."""
    words = line.split()
    return float(words[1]), float(words[2]), float(words[3]), words[4]


def measure(argv, folder):
    """Launch to the whole first picture and to the first frame of any kind
    (each: ms, main thread's CPU ms, all threads' CPU ms), and the resident
    memory a second after the first frame; None when no frame came within 20 s."""
    launched = time.monotonic()
    proc = subprocess.Popen(argv, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    frames = []
    for line in proc.stderr:
        if line.startswith("frame "):
            frames.append(frame_of(line))
            break
        if time.monotonic() > launched + 20:
            break
    if frames:
        time.sleep(1.0)  # the menu's text and music come after the first frame
    resident = resident_mb(proc.pid)
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    frames += [frame_of(line) for line in proc.stderr.read().splitlines() if line.startswith("frame ")]
    time.sleep(0.3)  # let the X server forget the window
    if not frames:
        return None
    whole = next(f for f in frames if f[3] == frames[-1][3])
    as_ms = lambda f: ((f[0] - launched) * 1000, f[1] * 1000, f[2] * 1000)
    return as_ms(whole), as_ms(frames[0]), resident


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
        return measure([binary], os.path.join(work, f"game-{size}"))
    music = os.path.join(work, f"game-{size}", "sound", "bg2.mp3")  # the menu's music
    mode = {"floor": [], "text": ["text"], "music": ["music", music]}[program]
    return measure([floor, str(size), str(size)] + mode, work)


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


load_before = load()
for size in sizes:  # one unmeasured run each: files and libraries into the page cache
    for program in programs:
        run(program, size)
results = {(p, s): [] for p in programs for s in sizes}
for r in range(rounds):
    for size in sizes:
        order = programs if r % 2 == 0 else tuple(reversed(programs))
        for program in order:
            t = run(program, size)
            if t is None:
                print(f"round {r + 1}: {program} at {size} showed no frame", file=sys.stderr)
            else:
                results[(program, size)].append(t)
load_after = load()

print(f"load average before: {load_before}; after: {load_after}; cores: {os.cpu_count()}")
print("launch to the whole first picture (ms); main thread's CPU until then (ms); all threads' CPU until")
print("then (ms); launch to the first frame of any kind (ms); resident memory a second after it (MB)")
print(f"{'program':8} {'size':>9} {'runs':>4} {'median':>8} {'q1':>7} {'q3':>7} {'min':>7} {'max':>7}"
      f" | {'cpu med':>8} {'all med':>8} | {'first':>7} | {'RSS MB':>6}")
medians, cpu_medians, memory = {}, {}, {}
for size in sizes:
    for program in programs:
        runs = results[(program, size)]
        if not runs:
            continue
        t = sorted(r[0][0] for r in runs)
        q = statistics.quantiles(t, n=4) if len(t) >= 2 else [t[0]] * 3
        medians[(program, size)] = statistics.median(t)
        cpu_medians[(program, size)] = statistics.median(r[0][1] for r in runs)
        memory[(program, size)] = statistics.median(r[2] for r in runs)
        print(f"{program:8} {size:>4}x{size:<4} {len(t):>4} {medians[(program, size)]:8.1f} "
              f"{q[0]:7.1f} {q[2]:7.1f} {t[0]:7.1f} {t[-1]:7.1f} | "
              f"{cpu_medians[(program, size)]:8.1f} {statistics.median(r[0][2] for r in runs):8.1f} | "
              f"{statistics.median(r[1][0] for r in runs):7.1f} | {memory[(program, size)]:6.1f}")
for size in sizes:
    for floor_name in ("floor", "text"):
        if ("glomix", size) in medians and (floor_name, size) in medians:
            print(f"ratio at {size} to {floor_name}: {medians[('glomix', size)] / medians[(floor_name, size)]:.2f} "
                  f"(CPU {cpu_medians[('glomix', size)] / cpu_medians[(floor_name, size)]:.2f})")
    if ("glomix", size) in memory and ("music", size) in memory:
        print(f"memory at {size} to music: {memory[('glomix', size)] / memory[('music', size)]:.2f}")
if len(medians) < len(programs) * len(sizes):
    sys.exit(1)
PYEOF
