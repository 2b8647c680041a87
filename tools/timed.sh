#!/usr/bin/env bash
# Runs a command and then says how long it took, in wall-clock time and in
# processor time (user + system, its child processes included; the figure that
# depends less on what else the machine is doing), so each phase of `make test`
# can be timed on its own.
# Usage: tools/timed.sh LABEL COMMAND [ARG...]
label=$1
shift
start=$EPOCHREALTIME
"$@"
rc=$?
end=$EPOCHREALTIME
# (times must run in this shell to see its children, not in a $(...) subshell)
times_file=$(mktemp)
times >"$times_file"
cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
    printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
rm -f "$times_file"
awk -v l="$label" -v a="${start/,/.}" -v b="${end/,/.}" -v c="$cpu" -v rc="$rc" -v load="$(cut -d' ' -f1 /proc/loadavg)" \
    'BEGIN { printf "== %s: %.1f s wall, %s s processor%s (load %s)\n", l, b - a, c, rc ? ", FAILED" : "", load }'
exit "$rc"
