#!/usr/bin/env bash
# The servers page beside the command: 1000 scripted servers of one process
# (--many), named in a servers file; alternating, medians of RUNS, the time
# until bitmaskcalc status @all has printed every server's public status,
# and the time until the page's status stream (the request the page makes
# when it opens) has brought every server's event and its summary; their
# ratio. Then the page's memory: at idle, once started, and after the
# stream of all 1000, per server.
#   bench/measure_serve.sh [BUILD_DIR] [COUNT]     RUNS=5 by default
set -euo pipefail
build=${1:-build/bench}
count=${2:-1000}
runs=${RUNS:-5}
program=$(realpath "$build/cli/bitmaskcalc")
scripts=$(realpath "$(dirname "$0")/../tests/scripts")
work=$(mktemp -d)
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$work/config
unset BITMASKCALC_RCON_PASSWORD
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work" "$runtime"' EXIT

timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" --many "$count" bench-password >"$work/fleet" &
pids+=($!)
for _ in $(seq 600); do [ "$(wc -l <"$work/fleet")" -ge "$count" ] && break; sleep 0.1; done
servers=$work/servers.toml
awk '{ printf "[servers.s%04d]\naddress = \"127.0.0.1:%s\"\ngroups = [\"fleet\"]\n\n", NR, $2 }' "$work/fleet" >"$servers"

"$program" serve --servers "$servers" --listen 127.0.0.1:0 --timeout 5 >"$work/serve.out" 2>"$work/serve.err" &
serve=$!
pids+=($serve)
for _ in $(seq 100); do [ -s "$work/serve.out" ] && break; sleep 0.05; done
address=$(sed 's/^bitmaskcalc serve: //' "$work/serve.out")
origin=${address%/?token=*}
token=${address#*token=}
sleep 1
idle=$(awk '/^VmRSS/ { print $2 }' "/proc/$serve/status")

seconds() { /usr/bin/python3 -c 'import sys, time; print(f"{time.monotonic():.4f}")'; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
: >"$work/command.times"
: >"$work/page.times"
for run in $(seq "$runs"); do
    start=$(seconds)
    "$program" status --servers "$servers" --timeout 5 @fleet >"$work/status.out" 2>/dev/null || true
    end=$(seconds)
    echo "$end - $start" | bc -l >>"$work/command.times"
    sleep 2  # the servers' allowance refills
    start=$(seconds)
    curl -sN -b "bitmaskcalc_token=$token" "$origin/api/v1/status?servers=@fleet" >"$work/page.events"
    end=$(seconds)
    echo "$end - $start" | bc -l >>"$work/page.times"
    [ "$(grep -c '^event: server' "$work/page.events")" -eq "$count" ] || echo "run $run: the stream lacked servers"
    grep -q '"summary":"'"$count of $count"' servers done"' "$work/page.events" || echo "run $run: not every server answered the page"
    sleep 2
done
after=$(awk '/^VmRSS/ { print $2 }' "/proc/$serve/status")
command=$(median <"$work/command.times")
page=$(median <"$work/page.times")
printf 'public status of %d servers, median of %d: bitmaskcalc status %.2f s, the page'"'"'s stream %.2f s (%.2fx)\n' \
    "$count" "$runs" "$command" "$page" "$(echo "$page / $command" | bc -l)"
printf 'bitmaskcalc serve: resident %d KiB at idle, %d KiB after %d servers'"'"' status (%.1f KiB a server)\n' \
    "$idle" "$after" "$count" "$(echo "($after - $idle) / $count" | bc -l)"
