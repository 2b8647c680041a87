#!/usr/bin/env bash
# Idle cost of the main menu: runs the built game under Xvfb at 400 x 400 and at
# 1200 x 1200, lets the menu idle, and reports the CPU the game used (percent of
# one core, from utime + stime in /proc/PID/stat), its resident memory (VmRSS)
# and a screenshot of the frames-per-second figure in the top-right corner;
# then the same for the floor (bench/floor_window.c in its "loop" mode: a bare
# SDL2 window that takes in its events 240 times a second and shows nothing
# new), and the ratio of the two.
#
#   bench/idle_cpu.sh path/to/glomix [seconds]     (default 10 seconds per size)
#
# Needs Xvfb, xdotool and ImageMagick's import. Screenshots go to
# ${BENCH_OUT:-/tmp/glomix-bench}/fps-W.png.
set -u

BIN=$(readlink -f "${1:?usage: $0 path/to/glomix [seconds]}")
SECONDS_IDLE=${2:-10}
HERE=$(cd "$(dirname "$0")" && pwd)
DATA=$HERE/../data
. "$HERE/game_folder.sh"
OUT=${BENCH_OUT:-/tmp/glomix-bench}
mkdir -p "$OUT"

for tool in Xvfb xdotool import cc pkg-config; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/glomix-idle.XXXXXX")
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# shellcheck disable=SC2046
cc -O2 -o "$WORK/floor_window" "$HERE/floor_window.c" $(pkg-config --cflags --libs sdl2 SDL2_ttf SDL2_mixer fontconfig) ||
    { echo "cannot build the floor program" >&2; exit 2; }

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
read -r -t 10 DISPLAY_NUMBER <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$DISPLAY_NUMBER
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)

resident_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# measure NAME SIZE DIR COMMAND...: starts the program in DIR, idles, prints a
# row and leaves its CPU percentage in $PERCENT.
measure() {
    local name=$1 size=$2 dir=$3
    shift 3
    (cd "$dir" && exec "$@") >"$dir/log-$name" 2>&1 &
    GAME_PID=$!
    local window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --pid "$GAME_PID" --onlyvisible 2>/dev/null | head -1)
        [ -n "$window" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "$name ${size}x${size}: no window (log: $(head -c 300 "$dir/log-$name"))" >&2
        GAME_PID=""
        PERCENT=nan
        return
    fi
    sleep 2  # past start-up and the first frame-rate span
    local start t0 end t1 shot=-
    start=$(cpu_ticks "$GAME_PID")
    t0=$(date +%s.%N)
    sleep "$SECONDS_IDLE"
    end=$(cpu_ticks "$GAME_PID")
    t1=$(date +%s.%N)
    if [ "$name" = glomix ]; then
        shot=$OUT/fps-$size.png
        # The figure's box: the top-right tenth of the width, twentieth of the height.
        import -window "$window" -crop "$((size / 10))x$((size / 20))+$((size - size / 10))+0" "$shot" 2>/dev/null
    fi
    PERCENT=$(awk -v a="$start" -v b="$end" -v t0="$t0" -v t1="$t1" -v hz="$ticks_per_second" \
        'BEGIN { printf "%.2f", (b - a) / hz / (t1 - t0) * 100 }')
    local elapsed
    elapsed=$(awk -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", t1 - t0 }')
    printf '%-7s %-11s %8s %8s %8s  %s\n' "$name" "${size}x${size}" "$PERCENT" "$(resident_mb "$GAME_PID")" \
        "$elapsed" "$shot"
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
}

printf '%-7s %-11s %8s %8s %8s  %s\n' "program" "window" "cpu %" "RSS MB" "seconds" "fps screenshot"
for size in 400 1200; do
    game=$WORK/$size
    game_folder "$game" "$size"
    measure glomix "$size" "$game" "$BIN"
    game_percent=$PERCENT
    measure floor "$size" "$game" "$WORK/floor_window" "$size" "$size" loop
    awk -v g="$game_percent" -v f="$PERCENT" -v s="$size" \
        'BEGIN { if (f > 0) printf "ratio at %d: %.2f\n", s, g / f }'
done
