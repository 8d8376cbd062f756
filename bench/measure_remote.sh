#!/usr/bin/env bash
# bitmaskcalc status and apply against a local game server (Debian's
# openarena-server on a loopback port), side by side in one run with the
# bare exchange (the same datagrams sent and awaited by a few lines of
# Python, timed inside Python) and with bitmaskcalc's start-up (encode).
# Every run goes through the tests' relay, which gives each client an
# address of its own: the server's rate limit (ten datagrams, then one a
# second, per address) would otherwise throttle the repeats. Medians.
#   bench/measure_remote.sh [BUILD_DIR]     RUNS=21 by default
set -euo pipefail
build=${1:-build/bench}
runs=${RUNS:-21}
program=$(realpath "$build/cli/bitmaskcalc")
peers="/usr/bin/python3 $(realpath "$(dirname "$0")/../tests/scripts/udp_peers.py")"
work=$(mktemp -d)
export BITMASKCALC_RCON_PASSWORD=bench-password
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sets=()
for variable in dmflags g_weaponDisable g_forcePowerDisable vk_adminControl{1..5}; do sets+=(+set "$variable" 0); done
mkdir "$work/home"
HOME=$work/home timeout 900 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port "$port" \
    +set rconpassword "$BITMASKCALC_RCON_PASSWORD" +set sv_master1 "" "${sets[@]}" +map oa_dm1 >"$work/server.log" 2>&1 &
server=$!
$peers relay "$port" plain >"$work/relay.port" &
relay=$!
trap 'kill $server $relay 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 120); do $peers ask "$port" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.5; done
target="127.0.0.1:$(cat "$work/relay.port")"
# The first status after the map loads comes late: not part of the figures.
$peers ask "$(cat "$work/relay.port")" 127.0.0.1 getstatus >/dev/null

/usr/bin/python3 - "$program" "$target" "$runs" "$BITMASKCALC_RCON_PASSWORD" <<'PY'
import socket, statistics, subprocess, sys, time
program, target, runs, password = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
host, port = target.split(":")
address = (host, int(port))
MARK = b"\xff\xff\xff\xff"

def exchange(requests):
    """The same datagrams as the companion, each answer awaited; seconds.
    A lost datagram makes the whole exchange start again, untimed."""
    for _ in range(5):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.settimeout(1)
        start = time.perf_counter()
        try:
            for request, ends in requests:
                sock.sendto(MARK + request, address)
                got = b""
                while ends is not None and ends not in got:
                    got += sock.recvfrom(65536)[0]
            return time.perf_counter() - start
        except socket.timeout:
            print("  (a datagram was lost; the exchange starts again)", file=sys.stderr)
    raise SystemExit("the server does not answer")

def wall(*arguments):
    start = time.perf_counter()
    subprocess.run([program, *arguments], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

pw = password.encode()
read = (b"rcon " + pw + b" dmflags", b'"dmflags" is:')
cases = [
    ("start-up: bitmaskcalc encode skerrin blaster", lambda: wall("encode", "skerrin", "blaster")),
    ("bare: getstatus", lambda: exchange([(b"getstatus x", b"statusResponse")])),
    ("bitmaskcalc status (no password)",
     lambda: (lambda env: wall("status", target))(None)),
    ("bare: getstatus + cvarlist", lambda: exchange([(b"getstatus x", b"statusResponse"),
                                                    (b"rcon " + pw + b" cvarlist", b" total cvars")])),
    ("bitmaskcalc status (with the password)", lambda: wall("status", target)),
    # apply's datagrams: read, set, read back, and the read after the quiet spell.
    ("bare: read, set, read back, read", lambda: exchange([read, (b"rcon " + pw + b' set dmflags "8"', None), read, read])),
    ("bitmaskcalc apply (g_weaponDisable 0 <-> 2)", None),
]
times = {name: [] for name, _ in cases}
value = 0
for _ in range(runs):
    for name, measure in cases:
        if measure is None:
            value ^= 2
            times[name].append(wall("apply", target, "skerrin", "--value", str(value)))
        elif name == "bitmaskcalc status (no password)":
            start = time.perf_counter()
            subprocess.run([program, "status", target], stdout=subprocess.DEVNULL, check=True,
                           env={"PATH": "/usr/bin"})
            times[name].append(time.perf_counter() - start)
        else:
            times[name].append(measure())
median = {name: statistics.median(values) * 1000 for name, values in times.items()}
for name, ms in median.items():
    print(f"  {name:46} {ms:8.2f} ms")
startup = median["start-up: bitmaskcalc encode skerrin blaster"]
for command, bare in (("bitmaskcalc status (no password)", "bare: getstatus"),
                      ("bitmaskcalc status (with the password)", "bare: getstatus + cvarlist"),
                      ("bitmaskcalc apply (g_weaponDisable 0 <-> 2)", "bare: read, set, read back, read")):
    print(f"  {command}: {median[command] / (startup + median[bare]):.2f} x (start-up + {bare})")
PY
