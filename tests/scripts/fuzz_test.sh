#!/usr/bin/env bash
# Builds the libFuzzer targets for the configuration reader and for a game
# server's answers (the "fuzz" preset: clang with ASan and UBSan) and runs
# each for a bounded time from its seed corpus kept in the repository. Fails on a crash, a sanitizer report,
# a hang (one input over 10 s) or memory growing past 512 MB.
set -uo pipefail
source_dir=$1
seconds=${2:-60}
source "$(dirname "$0")/common.sh"

cd "$source_dir"
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; echo "FAIL: the fuzzer does not build"; exit 1; }
# fuzz TARGET SECONDS CORPUS MAX_LEN
fuzz() {
    mkdir "$work/$1"
    ASAN_OPTIONS=quarantine_size_mb=32 "build/fuzz/fuzz/$1" -max_total_time="$2" -timeout=10 -rss_limit_mb=512 -max_len="$4" \
        -print_final_stats=1 "$work/$1" "$3" >"$work/$1.log" 2>&1
    local status=$?
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done' "$work/$1.log"
    [ $status -eq 0 ] && echo "ok: $1: no crash, hang or runaway memory in ${2}s" || { tail -40 "$work/$1.log"; fail "$1 found a fault"; }
}
fuzz explain_fuzzer "$seconds" fuzz/corpus 16384
# A server's answers: a datagram holds 64 KiB at most, and the cap is as much.
fuzz answers_fuzzer $((seconds / 2)) fuzz/corpus-answers 70000

finish
