#!/usr/bin/env bash
# Builds the libFuzzer target for the configuration reader (the "fuzz"
# preset: clang with ASan and UBSan) and runs it for a bounded time from the
# seed corpus kept in the repository. Fails on a crash, a sanitizer report,
# a hang (one input over 10 s) or memory growing past 512 MB.
set -uo pipefail
source_dir=$1
seconds=${2:-60}
source "$(dirname "$0")/common.sh"

cd "$source_dir"
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; echo "FAIL: the fuzzer does not build"; exit 1; }
mkdir "$work/corpus"
ASAN_OPTIONS=quarantine_size_mb=32 build/fuzz/fuzz/explain_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=512 -max_len=16384 \
    -print_final_stats=1 "$work/corpus" fuzz/corpus >"$work/fuzz.log" 2>&1
status=$?
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done' "$work/fuzz.log"
[ $status -eq 0 ] && echo "ok: no crash, hang or runaway memory in ${seconds}s" || { tail -40 "$work/fuzz.log"; fail "the fuzzer found a fault"; }

finish
