#!/usr/bin/env bash
# bitmaskcalc status and apply over 50 servers on loopback ports, named in a
# servers file: three of Debian's openarena-server (each with its own port
# and home folder), real servers of other engines where
# $BITMASKCALC_TEST_SERVERS names a folder holding DIALECT/start, and the
# tests' scripted servers of every dialect for the rest. Alternating in one
# run, medians of RUNS:
#   - the public status of all 50: bitmaskcalc status against Debian's
#     quakestat (the later game's server type, -json) on the same servers;
#   - status with the password, and apply, on all 50 against each dialect's
#     server alone (the slowest alone is the mark: all at once should cost
#     little more);
#   - the same with one address where nothing answers among them (the mark:
#     the timeout plus the slowest alone);
#   - the memory of status with the password on all 50.
# Then a hosting fleet, scripted servers of one process (--many): at 50, 200
# and 1000 servers (each size its own servers), alternating, the public
# status of bitmaskcalc beside quakestat -R (getstatus, as bitmaskcalc asks)
# and plain quakestat (getinfo, a smaller answer) and the floor (bench's
# status-floor: one datagram to each, no parsing), in wall time and CPU
# time; status with the password and apply on 1000 against each dialect's
# server alone; and the memory per server.
# The servers count requests per address; bitmaskcalc's turn files keep its
# pace within them, and a pause between runs lets their allowance refill, so
# that the figures are the exchanges' and not the servers' limits.
#   bench/measure_fleet.sh [BUILD_DIR]     RUNS=5 by default
set -euo pipefail
build=${1:-build/bench}
runs=${RUNS:-5}
program=$(realpath "$build/cli/bitmaskcalc")
floor=$(realpath "$build/bench/status-floor")
scripts=$(realpath "$(dirname "$0")/../tests/scripts")
peers="/usr/bin/python3 $scripts/udp_peers.py"
command -v quakestat >/dev/null || "$(dirname "$0")/../scripts/install-deps" qstat  # scripts/bench installs it too
work=$(mktemp -d)
password=bench-password
# The turn files on a memory file system, as in a desktop's /run/user/UID.
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$work/config
unset BITMASKCALC_RCON_PASSWORD
mkdir -p "$work/config/bitmaskcalc"
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work" "$runtime"' EXIT

servers=$work/config/bitmaskcalc/servers.toml
printf '[passwords]\nfleet = "%s"\n' "$password" >"$servers"
chmod 600 "$servers"
: >"$work/quakestat.list"
count=0
# The same servers without their passwords, for the public status alone.
public=$work/public.toml
: >"$public"
: >"$work/alone.list"
add() {  # DIALECT PORT: one more server of the fleet
    count=$((count + 1))
    printf '\n[servers.s%02d]\naddress = "127.0.0.1:%s"\ngroups = ["fleet"]\npassword = "fleet"\n' \
        "$count" "$2" >>"$servers"
    printf '\n[servers.s%02d]\naddress = "127.0.0.1:%s"\ngroups = ["fleet"]\n' "$count" "$2" >>"$public"
    printf 'jk3s 127.0.0.1:%s\n' "$2" >>"$work/quakestat.list"
    ports+=("$2")
}
# One more server of each dialect, outside the fleet, to be asked alone.
alone() {  # DIALECT PORT
    printf '\n[servers.alone-%s]\naddress = "127.0.0.1:%s"\npassword = "fleet"\n' "${1%% *}" "$2" >>"$servers"
    printf '%s alone-%s\n' "$1" "${1%% *}" >>"$work/alone.list"
    ports+=("$2")
}
ports=()
for n in 1 2 3 4; do
    port=$(free_port)
    mkdir "$work/home-$n"
    HOME=$work/home-$n timeout 900 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 \
        +set net_port "$port" +set rconpassword "$password" +set sv_master1 "" +map oa_dm1 >"$work/oa-$n.log" 2>&1 &
    pids+=($!)
    if [ "$n" = 4 ]; then alone "standin (openarena-server)" "$port"; else add standin "$port"; fi
done
for dialect in maintained-new maintained-old; do
    start=${BITMASKCALC_TEST_SERVERS:+$BITMASKCALC_TEST_SERVERS/$dialect/start}
    [ -n "$start" ] && [ -x "$start" ] || continue
    port=$(free_port)
    mkdir "$work/home-$dialect"
    timeout 900 "$start" "$port" "$password" "$work/home-$dialect" >/dev/null 2>&1 &
    pids+=($!)
    add "$dialect" "$port"
done
dialects=(maintained-new maintained-old original-new original-old standin)
for dialect in "${dialects[@]::4}"; do
    port=$(free_port)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "$port" "$password" 2>/dev/null &
    pids+=($!)
    alone "$dialect" "$port"
done
while [ "$count" -lt 50 ]; do
    dialect=${dialects[$((count % 5))]}
    port=$(free_port)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "$port" "$password" 2>/dev/null &
    pids+=($!)
    add "$dialect" "$port"
done
$peers fake silent >"$work/silent.port" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/silent.port" ] && break; sleep 0.05; done
printf '\n[servers.dead]\naddress = "127.0.0.1:%s"\ngroups = ["dead"]\npassword = "fleet"\n' "$(cat "$work/silent.port")" >>"$servers"
for port in "${ports[@]}"; do
    for _ in $(seq 120); do $peers ask "$port" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.25; done
done
sleep 2  # the last status answers of a map just loaded come late: not part of the figures

/usr/bin/python3 -u - "$program" "$runs" "$work" "$servers" "$public" <<'PY'
import json, statistics, subprocess, sys, time
program, runs, work, servers, public = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
REFILL = 4  # seconds between runs: the servers give back a request a second to each address
alone = dict(line.rsplit(" ", 1) for line in open(f"{work}/alone.list").read().splitlines())

def timed(arguments, ok=(0,)):
    start = time.perf_counter()
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if done.returncode not in ok:
        raise SystemExit(f"{' '.join(arguments)}: status {done.returncode}\n{done.stderr.decode(errors='replace')[-2000:]}")
    return seconds, done

def ms(values):
    return statistics.median(values) * 1000

def summary(done):
    return done.stderr.decode(errors="replace").strip().splitlines()[-1]

print(f"50 servers on loopback, and one of each dialect beside them to ask alone; medians of {runs} runs")

# The public status: bitmaskcalc with no password (getstatus alone) against quakestat.
ours, theirs = [], []
said, online = "", 0
for run in range(runs):
    # Each after the same pause, first one then the other: a server that has
    # slept answers its first request late, whoever asks.
    for turn in ((0, 1) if run % 2 == 0 else (1, 0)):
        time.sleep(REFILL / 2)
        if turn == 0:
            seconds, done = timed([program, "status", "--servers", public, "@fleet"])
            ours.append(seconds)
            said = summary(done)
        else:
            seconds, found = timed(["quakestat", "-json", "-f", f"{work}/quakestat.list"])
            theirs.append(seconds)
            online = sum(1 for server in json.loads(found.stdout) if server.get("status") == "online")
print(f"  public status of all 50: bitmaskcalc status {ms(ours):6.0f} ms ({said}),"
      f" quakestat -jk3s -json {ms(theirs):6.0f} ms ({online} online): {statistics.median(ours) / statistics.median(theirs):.2f} x")

# With the password, and apply: all 50 at once against each dialect's server alone.
def side_by_side(what, everyone, one, ok=(0,)):
    rows = {"all 50": []} | {d: [] for d in alone}
    said = ""
    for run in range(runs):
        seconds, done = timed(everyone(run), ok)
        rows["all 50"].append(seconds)
        said = summary(done)
        for dialect, name in alone.items():
            rows[dialect].append(timed(one(name, run))[0])
        time.sleep(REFILL)
    slowest = max(ms(rows[d]) for d in alone)
    print(f"  {what}: all 50 {ms(rows['all 50']):6.0f} ms ({said}); alone: " +
          ", ".join(f"{d} {ms(rows[d]):.0f} ms" for d in alone) +
          f"; all 50 / slowest alone {ms(rows['all 50']) / slowest:.2f} x")
    return ms(rows["all 50"]), slowest

side_by_side("status with the password", lambda run: [program, "status", "@fleet"],
             lambda name, run: [program, "status", name])
value = lambda run: str(8 if run % 2 == 0 else 16)  # each run a change on each server
APPLIED = "dunmerle"  # dmflags, which no engine keeps for the next map: this bench's data
side_by_side("apply", lambda run: [program, "apply", "@fleet", APPLIED, "--value", value(run)],
             lambda name, run: [program, "apply", name, APPLIED, "--value", value(run)])
with_dead, slowest = side_by_side("status with one dead address among them (timeout 5 s)",
                                  lambda run: [program, "status", "@fleet", "dead"],
                                  lambda name, run: [program, "status", name], ok=(2,))
print(f"    against the timeout plus the slowest alone: {with_dead:.0f} ms of {5000 + slowest:.0f} ms")
dead_apply, slowest = side_by_side("apply with one dead address among them",
                                   lambda run: [program, "apply", "@fleet,dead", APPLIED, "--value", value(run + runs)],
                                   lambda name, run: [program, "apply", name, APPLIED, "--value", value(run + runs)],
                                   ok=(2,))
print(f"    against the timeout plus the slowest alone: {dead_apply:.0f} ms of {5000 + slowest:.0f} ms")

# Memory: the largest resident set of status with the password on all 50.
done = subprocess.run(["/usr/bin/time", "-f", "%M", program, "status", "@fleet"], stdout=subprocess.DEVNULL,
                      stderr=subprocess.PIPE)
print(f"  memory, status with the password on all 50: {done.stderr.decode().strip().splitlines()[-1]} KiB")
PY

timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" --many 1250 "$password" >"$work/many.ports" &
pids+=($!)
for _ in $(seq 300); do [ "$(wc -l <"$work/many.ports")" -ge 1250 ] && break; sleep 0.1; done
/usr/bin/python3 -u - "$program" "$floor" "$runs" "$work" "$password" <<'PY'
import os, statistics, subprocess, sys, time
program, floor, runs, work, password = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
PAUSE = 1.1  # each program sends every server a request: the servers give one back a second to each address
ports = [line.split() for line in open(f"{work}/many.ports").read().splitlines()]
SIZES = (50, 200, 1000)
fleets, start = {}, 0
for size in SIZES:  # each size its own servers, so that no server counts another size's requests
    fleets[size] = ports[start:start + size]
    start += size

def servers_file(name, fleet, with_password):
    path = f"{work}/{name}.toml"
    with open(path, "w") as out:
        if with_password:
            out.write(f'[passwords]\nfleet = "{password}"\n')
        for i, (dialect, port) in enumerate(fleet):
            out.write(f'\n[servers.s{i:04d}]\naddress = "127.0.0.1:{port}"\ngroups = ["fleet"]\n'
                      + ('password = "fleet"\n' if with_password else ""))
    os.chmod(path, 0o600)
    return path

def measured(arguments, ok=(0,)):
    """Wall and CPU (user and system) milliseconds, and what it said last."""
    start = time.perf_counter()
    child = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    said = child.stderr.read().decode(errors="replace").strip().splitlines()
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) not in ok:
        raise SystemExit(f"{' '.join(arguments[:3])}...: status {os.waitstatus_to_exitcode(status)}\n" + "\n".join(said[-5:]))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss, (said[-1] if said else "")

programs = {}
for size, fleet in fleets.items():
    listed = f"{work}/quakestat-{size}.list"
    open(listed, "w").write("".join(f"jk3s 127.0.0.1:{port}\n" for _, port in fleet))
    programs[size] = {
        "the floor": [floor] + [f"127.0.0.1:{port}" for _, port in fleet],
        "quakestat -R -json": ["quakestat", "-R", "-json", "-f", listed],
        "quakestat -json": ["quakestat", "-json", "-f", listed],
        "bitmaskcalc status": [program, "status", "--servers", servers_file(f"public-{size}", fleet, False), "@fleet"],
    }
figures = {(size, name): [] for size in SIZES for name in programs[size]}
said = {}
for run in range(runs):
    for size in SIZES:
        names = list(programs[size])
        for name in names[run % len(names):] + names[:run % len(names)]:  # each goes first in turn
            time.sleep(PAUSE)
            # quakestat and the floor say 1 where a server did not answer; bitmaskcalc
            # where a value has bits no box has (each server's dmflags is its number).
            wall, cpu, _, last = measured(programs[size][name], ok=(0, 1))
            figures[(size, name)].append((wall, cpu))
            if name == "bitmaskcalc status":
                said[size] = last

def median(values):
    return statistics.median(values)

print(f"\nA hosting fleet (scripted servers of one process, all five dialects); medians of {runs}, wall ms (CPU ms):")
print(f"  {'servers':>7}  " + "  ".join(f"{name:>20}" for name in programs[SIZES[0]]) + "   ours / floor (wall, CPU)   ours / quakestat -R, / quakestat")
for size in SIZES:
    cells, walls, cpus = [], {}, {}
    for name in programs[size]:
        walls[name] = median(w for w, _ in figures[(size, name)])
        cpus[name] = median(c for _, c in figures[(size, name)])
        cells.append(f"{walls[name]:9.1f} ({cpus[name]:6.1f})")
    ours = "bitmaskcalc status"
    print(f"  {size:>7}  " + "  ".join(f"{cell:>20}" for cell in cells) +
          f"   {walls[ours] / walls['the floor']:5.2f} x, {cpus[ours] / max(cpus['the floor'], 0.1):5.2f} x" +
          f"        {walls[ours] / walls['quakestat -R -json']:4.2f} x, {walls[ours] / walls['quakestat -json']:4.2f} x (wall);"
          f" {cpus[ours] / cpus['quakestat -R -json']:4.2f} x, {cpus[ours] / cpus['quakestat -json']:4.2f} x (CPU)  [{said[size]}]")

# With the password, and apply: all 1000 against each dialect's server of them alone.
big = servers_file("password-1000", fleets[1000], True)
alone = {}
for i, (dialect, _) in enumerate(fleets[1000]):
    alone.setdefault(dialect, f"s{i:04d}")
def side_by_side(what, everyone, one):
    rows = {"all": []} | {dialect: [] for dialect in alone}
    last = ""
    for run in range(runs):
        time.sleep(4 * PAUSE)
        wall, _, _, last = measured(everyone(run), ok=(0, 1))
        rows["all"].append(wall)
        for dialect, name in alone.items():
            rows[dialect].append(measured(one(name, run), ok=(0, 1))[0])
    slowest = max(median(rows[d]) for d in alone)
    print(f"  {what} on 1000: {median(rows['all']):6.0f} ms ({last}); each dialect alone: " +
          ", ".join(f"{d} {median(rows[d]):.0f} ms" for d in alone) + f"; all / slowest alone {median(rows['all']) / slowest:.2f} x")
side_by_side("status with the password", lambda run: [program, "status", "--servers", big, "@fleet"],
             lambda name, run: [program, "status", "--servers", big, name])
# Each a change every time: the fleet's value, then another for each alone.
side_by_side("apply", lambda run: [program, "apply", "--servers", big, "@fleet", "dunmerle", "--value", str(8 << run % 2)],
             lambda name, run: [program, "apply", "--servers", big, name, "dunmerle", "--value", str(32 << run % 2)])
def memory(servers):
    """The largest resident set, as the system's time counts it from exec."""
    time.sleep(4 * PAUSE)
    done = subprocess.run(["/usr/bin/time", "-f", "%M", program, "status", "--servers", servers, "@fleet"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return int(done.stderr.decode().strip().splitlines()[-1])
small = memory(servers_file("password-50", fleets[50], True))
large = memory(big)
print(f"  memory, status with the password: {small} KiB for 50, {large} KiB for 1000:"
      f" {(large - small) / 950:.1f} KiB more for each server")
PY
