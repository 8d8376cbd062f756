#!/usr/bin/env bash
# bitmaskcalc status and apply against a local server of each console
# dialect (Debian's openarena-server, real servers of other engines where
# $BITMASKCALC_TEST_SERVERS names a folder holding DIALECT/start, and the
# tests' scripted servers of the other dialects), side by side in one run with the bare exchange (the same
# datagrams sent and awaited by a few lines of Python, timed inside Python)
# and with bitmaskcalc's start-up (encode). Every run goes through the tests'
# relay, which gives each client an address of its own, so that the servers'
# rate limits (ten datagrams, then one a second, per address) do not
# throttle the repeats; before each run the server's turn file is set to a
# known dialect and a fresh allowance, as the relay's fresh address is.
# The originals take one console command each 500 ms from anyone: there the
# figure is the spacings apply must keep, and the time beyond them. Medians.
# Last, status with the password on a stock server of each dialect (no admin
# add-on), from a machine that knows nothing of it yet: the requests sent
# and the time, against the default timeout of 5 s.
#   bench/measure_remote.sh [BUILD_DIR]     RUNS=21 by default
set -euo pipefail
build=${1:-build/bench}
runs=${RUNS:-21}
program=$(realpath "$build/cli/bitmaskcalc")
scripts=$(realpath "$(dirname "$0")/../tests/scripts")
peers="/usr/bin/python3 $scripts/udp_peers.py"
maintained_new=${BITMASKCALC_TEST_SERVERS:+$BITMASKCALC_TEST_SERVERS/maintained-new/start}
work=$(mktemp -d)
export BITMASKCALC_RCON_PASSWORD=bench-password XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
sets=()
for variable in dmflags g_weaponDisable g_forcePowerDisable vk_adminControl{1..5}; do sets+=(+set "$variable" 0); done
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
targets=()  # NAME=DIALECT=RELAY_PORT
serve() {  # NAME DIALECT PORT: a relay in front of the server on PORT
    for _ in $(seq 120); do $peers ask "$3" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.5; done
    $peers relay "$3" plain >"$work/$1.relay" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/$1.relay" ] && break; sleep 0.05; done
    # The first status after a map loads comes late: not part of the figures.
    $peers ask "$(cat "$work/$1.relay")" 127.0.0.1 getstatus >/dev/null
    targets+=("$1=$2=$(cat "$work/$1.relay")")
}
port=$(free_port)
mkdir "$work/home"
HOME=$work/home timeout 900 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port "$port" \
    +set rconpassword "$BITMASKCALC_RCON_PASSWORD" +set sv_master1 "" "${sets[@]}" +map oa_dm1 >"$work/server.log" 2>&1 &
pids+=($!)
serve "standin (openarena-server)" standin "$port"
if [ -n "$maintained_new" ] && [ -x "$maintained_new" ]; then
    port=$(free_port)
    mkdir "$work/home-new"
    timeout 900 "$maintained_new" "$port" "$BITMASKCALC_RCON_PASSWORD" "$work/home-new" "${sets[@]}" >"$work/new.log" 2>&1 &
    pids+=($!)
    serve "maintained-new (real)" maintained-new "$port"
fi
for dialect in maintained-old original-new; do
    port=$(free_port)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "$port" "$BITMASKCALC_RCON_PASSWORD" 2>/dev/null &
    pids+=($!)
    serve "$dialect (scripted)" "$dialect" "$port"
done

/usr/bin/python3 - "$program" "$runs" "$BITMASKCALC_RCON_PASSWORD" "$XDG_RUNTIME_DIR" "${targets[@]}" <<'PY'
import os, socket, statistics, subprocess, sys, time
program, runs, password, runtime = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode(), sys.argv[4]
MARK = b"\xff\xff\xff\xff"
DIALECT_BITS = {"maintained-new": 1, "original-new": 2, "maintained-old": 4, "standin": 8}
SPACING = 0.55  # the originals' 500 ms, and bitmaskcalc's margin
# Any calculator would do for start-up; apply's is dmflags, which no engine
# keeps for the next map: this bench's data.
STARTED = ["encode", "skerrin", "blaster"]
APPLIED = "dunmerle"

def exchange(address, requests, spacing=0.0):
    """The same datagrams as the companion, each answer awaited; seconds.
    A lost datagram makes the whole exchange start again, untimed."""
    for _ in range(5):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.settimeout(1)
        start = time.perf_counter()
        try:
            for number, (request, ends) in enumerate(requests):
                if number and spacing and requests[number - 1][0].startswith(b"rcon"):
                    time.sleep(spacing)  # between console commands only
                sock.sendto(MARK + request, address)
                got = b""
                while ends is not None and ends not in got:
                    got += sock.recvfrom(65536)[0]
            return time.perf_counter() - start
        except socket.timeout:
            print("  (a datagram was lost; the exchange starts again)", file=sys.stderr)
    raise SystemExit("the server does not answer")

def wall(arguments, turn=None, env=None):
    # A known dialect and a fresh allowance, as the relay's fresh address is;
    # on the originals the record keeps its last command, whose spacing
    # counts for everyone.
    if turn and (turn[1] != DIALECT_BITS["original-new"] or not os.path.exists(turn[0])):
        with open(turn[0], "w") as f:
            f.write(f"pace 1 0 0 0 {turn[1]}\n")
    start = time.perf_counter()
    subprocess.run([program, *arguments], stdout=subprocess.DEVNULL, check=True, env=env)
    return time.perf_counter() - start

def median(measure, times=None):
    time.sleep(SPACING)  # after another client's command, as the originals count them
    return statistics.median(measure() for _ in range(times or runs)) * 1000

def side_by_side(command, bare, times):
    """Start-up, the command and the bare exchange in turn, so that the
    machine's load falls on all three alike: their medians, and the median
    of the ratios."""
    time.sleep(SPACING)
    rows = []
    for _ in range(times):
        startup = wall(STARTED)
        time.sleep(SPACING if original else 0)
        alone = bare()
        time.sleep(SPACING if original else 0)
        rows.append((startup, command(), alone))
    startup, ms, alone = (statistics.median(r[i] for r in rows) * 1000 for i in range(3))
    return startup, ms, alone, statistics.median(c / (s + b) for s, c, b in rows)

for target in sys.argv[5:]:
    name, dialect, port = target.split("=")
    address, at = ("127.0.0.1", int(port)), f"127.0.0.1:{port}"
    turn = (os.path.join(runtime, "bitmaskcalc", f"server-127.0.0.1_3A{port}"), DIALECT_BITS[dialect])
    os.makedirs(os.path.dirname(turn[0]), mode=0o700, exist_ok=True)
    original = dialect.startswith("original")
    each = max(3, runs // 5) if original else runs  # seconds a run there
    read = (b"rcon " + password + b" dmflags", b"dmflags")
    print(f"{name}:")
    rows = [("status without a password", lambda: wall(["status", at], turn, {"PATH": "/usr/bin"}),
             lambda: exchange(address, [(b"getstatus x", b"statusResponse")]), "bare getstatus")]
    if original:
        # dmflags, the levels in one cvarlist by their common start, then the two that latch.
        reads = [(b"rcon " + password + b" dmflags", b"dmflags"),
                 (b"rcon " + password + b" cvarlist vk_adminControl*", b"cvar indexes")] + \
                [(b"rcon " + password + b" " + v, v) for v in (b"g_weaponDisable", b"g_forcePowerDisable")]
        rows.append(("status with the password", lambda: wall(["status", at], turn),
                     lambda: exchange(address, [(b"getstatus x", b"statusResponse")] + reads, SPACING),
                     "bare getstatus, 3 reads and a cvarlist, 550 ms apart"))
    else:
        rows.append(("status with the password", lambda: wall(["status", at], turn),
                     lambda: exchange(address, [(b"getstatus x", b"statusResponse"),
                                                (b"rcon " + password + b" cvarlist", b" total cvars")]),
                     "bare getstatus and cvarlist"))
    # apply's datagrams: read, set, read back, and the read after the quiet spell.
    # The bare exchange sets 0, apply 8 or 16 in turn: each run is a change.
    steps = [read, (b"rcon " + password + b' set dmflags "0"', None), read, read]
    value = [8]
    def apply():
        value[0] ^= 24
        return wall(["apply", at, APPLIED, "--value", str(value[0])], turn)
    rows.append(("apply (dmflags 8 or 16)", apply, lambda: exchange(address, steps, SPACING if original else 0.0),
                 "bare read, set, read back, read" + (", 550 ms apart" if original else "")))
    for command, measure, bare, bare_name in rows:
        startup, ms, bare_ms, ratio = side_by_side(measure, bare, each)
        print(f"  {'bitmaskcalc ' + command:40} {ms:8.2f} ms   start-up {startup:.2f} ms, {bare_name} {bare_ms:.2f} ms:"
              f"  {ratio:.2f} x")
    if original:
        print("  apply: 4 round trips, 3 spacings of 550 ms (1650 ms) that no client may shorten")
PY

echo "status with the password on a stock server (no admin add-on), nothing known of it yet:"
stock_status() {  # NAME PORT [REQUESTS_LOG]
    for _ in $(seq 120); do $peers ask "$2" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.5; done
    sleep 0.6
    rm -rf "$XDG_RUNTIME_DIR/bitmaskcalc"
    local before=0 start end requests=""
    [ -n "${3:-}" ] && before=$(wc -l <"$3")
    start=$(date +%s%N)
    "$program" status "127.0.0.1:$2" >/dev/null 2>&1 || echo "  $1: status failed"
    end=$(date +%s%N)
    [ -n "${3:-}" ] && requests=", $(($(wc -l <"$3") - before)) requests"
    printf '  %-34s %6d ms%s\n' "$1" $(((end - start) / 1000000)) "$requests"
}
port=$(free_port)
mkdir "$work/home-stock"
HOME=$work/home-stock timeout 900 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port "$port" \
    +set rconpassword "$BITMASKCALC_RCON_PASSWORD" +set sv_master1 "" +set dmflags 8 +map oa_dm1 >"$work/stock.log" 2>&1 &
pids+=($!)
stock_status "standin (openarena-server)" "$port"
for dialect in maintained-new maintained-old; do
    start=${BITMASKCALC_TEST_SERVERS:+$BITMASKCALC_TEST_SERVERS/$dialect/start}
    [ -n "$start" ] && [ -x "$start" ] || continue
    port=$(free_port)
    mkdir "$work/home-stock-$dialect"
    timeout 900 "$start" "$port" "$BITMASKCALC_RCON_PASSWORD" "$work/home-stock-$dialect" +set dmflags 8 >/dev/null 2>&1 &
    pids+=($!)
    stock_status "$dialect (real)" "$port"
done
for dialect in maintained-new maintained-old original-new original-old standin; do
    port=$(free_port)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "$port" "$BITMASKCALC_RCON_PASSWORD" \
        2>"$work/stock-$dialect.requests" &
    pids+=($!)
    stock_status "$dialect (scripted)" "$port" "$work/stock-$dialect.requests"
done
