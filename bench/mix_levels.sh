#!/usr/bin/env bash
# Levels of the mix in a whole recorded game: the game of the mix test (seeded,
# real clock, mouse-driven, several cascades and level-ups) played three times
# at once through SDL's disk audio driver: music and effects, effects alone,
# music alone. Prints peak, RMS, samples at full scale and the level while
# sounding of each recording, then the levels of the sound files themselves.
#
#   bench/mix_levels.sh path/to/glomix_tests
#
# Needs sox and python3. Recordings go to ${BENCH_OUT:-/tmp/glomix-bench}.
set -u

TESTS=$(readlink -f "${1:?usage: $0 path/to/glomix_tests}")
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${BENCH_OUT:-/tmp/glomix-bench}
mkdir -p "$OUT"

pids=()
for game in GameWithMusicAndEffects GameWithEffectsOnly GameWithMusicOnly; do
    GLOMIX_SCENARIO=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/$game.raw" \
        "$TESTS" --gtest_filter="MixScenario.$game" >"$OUT/$game.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ $status -eq 0 ] || { echo "a recorded game failed; see $OUT/*.log" >&2; exit 1; }

echo "whole game ($OUT):"
python3 "$HERE/../tools/sound_levels.py" --raw "$OUT"/GameWith*.raw
echo
echo "sound files:"
python3 "$HERE/../tools/sound_levels.py"
