#!/usr/bin/env bash
# The Windows programs under Wine on Xvfb beside a bare Win32 window with a
# 1 ms timer (the Win32 floor): start-up to window mapped, idle CPU (the
# program and the Wine server together), and the size of each .exe.
#   bench/measure_windows.sh [WINDOWS_BUILD_DIR]     RUNS=3 IDLE_SECONDS=10 by default
set -euo pipefail
build=$(realpath "${1:-build/windows}")
runs=${RUNS:-3}
idle=${IDLE_SECONDS:-10}
source "$(dirname "$0")/../tests/scripts/common.sh"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
start_xvfb
wineboot -i >/dev/null 2>&1
wineserver -w
wine "$build/win32/baseline-window.exe" & warm=$!; sleep 3; kill $warm 2>/dev/null; wait $warm 2>/dev/null || true  # warm the prefix

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {printf "%.0f\n", sum}'; }
measure() {
    local exe=$1 title=$2 start mapped server before after
    start=$(date +%s%N)
    wine "$exe" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do sleep 0.005; done
    mapped=$(date +%s%N)
    sleep 1
    server=$(pgrep -n wineserver)
    before=$(( $(cpu_ns "$pid") + $(cpu_ns "$server") ))
    sleep "$idle"
    after=$(( $(cpu_ns "$pid") + $(cpu_ns "$server") ))
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    echo "$(( (mapped - start) / 1000000 )) $(awk -v c=$((after - before)) -v s="$idle" 'BEGIN {printf "%.2f", 100 * c / 1e9 / s}')"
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
        measure "$build/calculators/$name.exe" "${titles[$name]}" >>"$work/$name"
        measure "$build/win32/baseline-window.exe" Baseline >>"$work/baseline"
    done
    echo "run $run of $runs done" >&2
done
printf '%-12s %14s %18s %12s   (medians of %d runs; idle over %d s, %% of one core)\n' \
    program "start-up ms" "idle CPU %" ".exe bytes" "$runs" "$idle"
for name in baseline "${programs[@]}"; do
    exe="$build/calculators/$name.exe"
    [ "$name" = baseline ] && exe="$build/win32/baseline-window.exe"
    printf '%-12s %14s %18s %12s\n' "$name" "$(awk '{print $1}' "$work/$name" | median)" \
        "$(awk '{print $2}' "$work/$name" | median)" "$(stat -c %s "$exe")"
done
printf '%-12s %14s %18s %12s\n' bitmaskcalc "" "" "$(stat -c %s "$build/cli/bitmaskcalc.exe")"
