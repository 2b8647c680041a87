#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build folder, then runs each target
# over its corpus and on new inputs for a set time, as many at once as there are
# cores. Prints per target the inputs tried and any report; fails on any report:
# a crash, a sanitizer finding, a failed check, an allocation over 256 MB, a
# resident size over 256 MB or an input that runs longer than the timeout.
#
# Usage: fuzz/run.sh [-t SECONDS] [-b BUILD_DIR] [TARGET...]
#   -t  seconds per target, the corpus run included (default $FUZZ_TIME or 60)
#   -b  build folder (default build-fuzz)
# Targets: config language high_scores images rules (default: all).
# New inputs a run finds go to BUILD_DIR/fuzz-new/<target>, the input of a report
# to BUILD_DIR/fuzz-findings/; an input worth keeping is copied into
# fuzz/corpus/<target>/ (regression-* for one that found a fault).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_TIME:-60}
build=$root/build-fuzz
while getopts "t:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    b) build=$(realpath -m "$OPTARG") ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config language high_scores images rules)
per_input_timeout=${FUZZ_INPUT_TIMEOUT:-10}

# The shipped data is a corpus of its own, read and never written.
declare -A extra_corpus=([language]=$root/data/lg [images]=$root/data/image)

started=$(date +%s)
# GLOMIX_WERROR=ON (make test sets it): every warning in our code is an error.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DGLOMIX_FUZZ=ON -DGLOMIX_TESTS=OFF ${GLOMIX_WERROR:+-DGLOMIX_WERROR=$GLOMIX_WERROR} >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")
built=$(date +%s)
echo "fuzz: targets built in $((built - started)) s; running each for $seconds s"

logs=$build/fuzz-logs
rm -rf "$logs" "$build/fuzz-findings" "$build/fuzz-scratch"
mkdir -p "$logs" "$build/fuzz-findings" "$build/fuzz-scratch"
symbolizer=$(command -v llvm-symbolizer || ls /usr/bin/llvm-symbolizer-* 2>/dev/null | sort -V | tail -n 1 || true)

run_target() {
  local t=$1 new=$build/fuzz-new/$1
  mkdir -p "$new"
  local dirs=("$new" "$root/fuzz/corpus/$t")
  [ -n "${extra_corpus[$t]:-}" ] && dirs+=("${extra_corpus[$t]}")
  # A small quarantine keeps the sanitizer's own hold on freed memory well
  # below the resident limit. Leaks are looked for after each input that
  # allocated more than it freed; not at exit, where the caches the kit keeps
  # for the whole run are torn down before the check and would look leaked.
  TMPDIR=$build/fuzz-scratch ASAN_SYMBOLIZER_PATH=$symbolizer \
  ASAN_OPTIONS=quarantine_size_mb=16:detect_leaks=1:leak_check_at_exit=0 \
  LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout="$per_input_timeout" \
    -rss_limit_mb=256 -malloc_limit_mb=256 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$t-" "${dirs[@]}" >"$logs/$t.log" 2>&1
}

# As many targets at once as there are cores.
declare -A pid_of
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  run_target "$t" &
  pid_of[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  status=0
  wait "${pid_of[$t]}" || status=$?
  log=$logs/$t.log
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
  seeds=$(find "$root/fuzz/corpus/$t" ${extra_corpus[$t]:-} -type f | wc -l)
  printf 'fuzz %-12s corpus %4s inputs, %8s executions, %5s new, peak %4s MB: ' \
    "$t" "$seeds" "$(stat number_of_executed_units)" "$(stat new_units_added)" "$(stat peak_rss_mb)"
  if [ "$status" -eq 0 ] && ! grep -q '^==[0-9]*==ERROR\|^SUMMARY: \|runtime error:' "$log"; then
    echo "ok"
  else
    failed=1
    echo "REPORT (exit $status)"
    grep -n -m 1 -A 40 '^==[0-9]*==\|runtime error:\|check failed\|ERROR: libFuzzer' "$log" | sed 's/^/    /' || tail -n 40 "$log"
    ls "$build"/fuzz-findings/"$t"-* 2>/dev/null | sed 's/^/    input kept: /'
  fi
done
rm -rf "$build/fuzz-scratch"
echo "fuzz: whole step $(($(date +%s) - started)) s"
exit $failed
