#!/usr/bin/env bash
# Start-up time, resident memory and idle CPU of each calculator beside the
# baseline window, measured alternately in the same X server (Xvfb).
#   bench/measure_programs.sh [BUILD_DIR]     RUNS=3 IDLE_SECONDS=10 by default
set -euo pipefail
build=${1:-build/bench}
runs=${RUNS:-3}
idle=${IDLE_SECONDS:-10}
source "$(dirname "$0")/../tests/scripts/common.sh"
start_xvfb

# CPU time of all the process's threads in nanoseconds (clock ticks are too coarse).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {print sum}'; }

# One run: prints "startup_ms rss_kib idle_cpu_percent".
measure() {
    local program=$1 title=$2 start mapped cpu0 cpu1
    start=$(date +%s%N)
    "$program" >/dev/null 2>"$work/stderr" &
    pid=$!
    until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$program ended before its window showed:" >&2
            cat "$work/stderr" >&2
            pid=""
            return 1
        fi
        sleep 0.005
    done
    mapped=$(date +%s%N)
    sleep 1
    local rss
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    cpu0=$(cpu_ns "$pid")
    sleep "$idle"
    cpu1=$(cpu_ns "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    echo "$(( (mapped - start) / 1000000 )) $rss $(awk -v c=$((cpu1 - cpu0)) -v s="$idle" \
        'BEGIN {printf "%.3f", 100 * c / 1e9 / s}')"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A titles=()
programs=()
while IFS='|' read -r name title; do
    programs+=("$name")
    titles[$name]=$title
done < <("$(dirname "$0")/../scripts/calculators" --titles)
for run in $(seq "$runs"); do
    for name in "${programs[@]}"; do
        measure "$build/calculators/$name" "${titles[$name]}" >>"$work/$name" || true
        measure "$build/bench/baseline-window" Baseline >>"$work/baseline" || true
    done
    echo "run $run of $runs done" >&2
done

column_median() { awk -v c="$2" '{print $c}' "$work/$1" | median; }
printf '%-10s %12s %12s %14s   (medians of %d runs, idle over %d s, CPU %% of one core)\n' \
    program "start-up ms" "RSS KiB" "idle CPU %" "$runs" "$idle"
b_start=$(column_median baseline 1) b_rss=$(column_median baseline 2) b_cpu=$(column_median baseline 3)
printf '%-10s %12s %12s %14s\n' baseline "$b_start" "$b_rss" "$b_cpu"
for name in "${programs[@]}"; do
    start=$(column_median "$name" 1) rss=$(column_median "$name" 2) cpu=$(column_median "$name" 3)
    printf '%-10s %12s %12s %14s   ratio %s / %s / %s\n' "$name" "$start" "$rss" "$cpu" \
        "$(awk -v a="$start" -v b="$b_start" 'BEGIN {printf "%.2f", a / b}')" \
        "$(awk -v a="$rss" -v b="$b_rss" 'BEGIN {printf "%.2f", a / b}')" \
        "$(awk -v a="$cpu" -v b="$b_cpu" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}')"
done
