#!/usr/bin/env bash
# A hosting fleet in one command: a thousand scripted servers of every
# dialect (one process, each server's dmflags its own number), one of them
# behind a relay that loses datagrams and one behind a relay that reorders
# them, the first named twice (asked once), one refusing the password and an address
# where nothing answers, all under ulimit -n 256 (and under a soft limit
# of 256 alone, and with 100 files open already). status shows each
# server's own value and the summary names exactly the two that failed;
# apply changes every server, read back by an exchange of the test's own. A limit too low
# for even one server is refused before anything is sent.
#   thousand_test.sh BITMASKCALC
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/common.sh"
scripts=$(dirname "$(realpath "$0")")
peers="/usr/bin/python3 $scripts/udp_peers.py"
unset BITMASKCALC_RCON_PASSWORD
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$work/run"
mkdir -p "$work/config/bitmaskcalc"
cd "$work"
count=1000
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; cleanup' EXIT

# The server of another password first, listening before the fleet takes
# its thousand free ports: else one of those may be the port it was given.
wrong_port=$(free_port)
timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" maintained-new "$wrong_port" other 2>wrong.log &
pids+=($!)
for _ in $(seq 100); do $peers ask "$wrong_port" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.1; done
timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" --many "$count" pw >fleet.ports &
pids+=($!)
$peers fake silent >silent.port &
pids+=($!)
for _ in $(seq 200); do [ "$(wc -l <fleet.ports)" -eq "$count" ] && [ -s silent.port ] && break; sleep 0.1; done
check "the fleet is listening" "$(wc -l <fleet.ports)" "$count"
mapfile -t ports < <(cut -d' ' -f2 fleet.ports)
$peers relay "${ports[6]}" drop >drop.port &
pids+=($!)
$peers relay "${ports[7]}" reorder >reorder.port &
pids+=($!)
for _ in $(seq 100); do [ -s drop.port ] && [ -s reorder.port ] && break; sleep 0.05; done

servers=config/bitmaskcalc/servers.toml
{
    printf '[passwords]\nfleet = "pw"\n'
    for i in $(seq "$count"); do
        address=127.0.0.1:${ports[$((i - 1))]}
        [ "$i" = 7 ] && address=127.0.0.1:$(cat drop.port)
        [ "$i" = 8 ] && address=127.0.0.1:$(cat reorder.port)
        printf '\n[servers.s%04d]\naddress = "%s"\ngroups = ["fleet", "live"]\npassword = "fleet"\n' "$i" "$address"
    done
    # The first server again under another name: asked once.
    printf '\n[servers.again]\naddress = "127.0.0.1:%s"\ngroups = ["fleet"]\npassword = "fleet"\n' "${ports[0]}"
    printf '\n[servers.wrong]\naddress = "127.0.0.1:%s"\ngroups = ["fleet"]\npassword = "fleet"\n' "$wrong_port"
    printf '\n[servers.dead]\naddress = "127.0.0.1:%s"\ngroups = ["fleet"]\npassword = "fleet"\n' "$(cat silent.port)"
} >"$servers"
chmod 600 "$servers"

# Each server's own value, none given another's answer.
(ulimit -n 256 && exec "$program" status --timeout 5 @fleet) >status.out 2>status.err
check "status of the fleet, two failing, exits" "$?" 2
for i in $(seq "$count"); do printf 's%04d: dmflags = %d\n' "$i" "$i"; done >expected.out
grep -E '^[^ ]+: dmflags = ' status.out | sed 's/: [^:]*$//' >got.out
check "every server's dmflags, its own, in the order named" "$(diff expected.out got.out | head -5)" ""
summary=$(tail -1 status.err)
check "the summary counts" "${summary%%;*}" "1000 of 1002 servers done"
check "the summary names the two that failed, and only those" \
    "$(sed -E 's/^[^;]*; failed: //; s/ \([^()]*(\([^()]*\)[^()]*)*\)//g' <<<"$summary")" "wrong, dead"
grep -q '^bitmaskcalc: asking [0-9]* servers at a time, of 1002: this process may have only 256 files open at once (ulimit -n), and [0-9]* are open; raise it to ask them all at once$' status.err ||
    fail "no word of the servers asked a few at a time: $(head -2 status.err)"
check "no server of the fleet unheard" "$(grep -cE '^s[0-9]{4}: no answer' status.err)" 0

# A soft limit of 256 under a hard one far above: raised, all asked at once.
# (From here on the server behind the lossy relay has spent its allowance:
# each lost answer costs a request again, and its pace is a request a second.)
(ulimit -S -n 256 && exec "$program" status --timeout 15 @live) >soft.out 2>soft.err
grep -E '^[^ ]+: dmflags = ' soft.out | sed 's/: [^:]*$//' >got.out
check "under a soft limit of 256, every server's dmflags" "$(diff expected.out got.out | head -5)" ""
check "the soft limit raised: all asked at once" "$(grep -c 'servers at a time' soft.err)" 0
# Started with 100 files open already, as from a program that leaves its own open.
(
    ulimit -n 256
    for _ in $(seq 100); do exec {held}</dev/null; done
    exec "$program" status --timeout 15 @live
) >held.out 2>held.err
grep -E '^[^ ]+: dmflags = ' held.out | sed 's/: [^:]*$//' >got.out
check "with 100 files open under ulimit -n 256, every server's dmflags" "$(diff expected.out got.out | head -5)" ""
check "with 100 files open, the summary" "$(tail -1 held.err)" "1000 of 1000 servers done"

# A change on every server, each read back by the test.
(ulimit -n 256 && exec "$program" apply --timeout 15 @fleet dunmerle --value 8) >apply.out 2>apply.err
check "apply to the fleet, two failing, exits" "$?" 2
check "apply's summary counts" "$(tail -1 apply.err | sed 's/;.*//')" "1000 of 1002 servers done"
check "every server holds the change" "$($peers readmany fleet.ports 127.0.0.99 pw dmflags | awk '{print $2}' | sort | uniq -c | sed 's/^ *//')" "$count 8"

# Too few files for one server: refused, and the servers hear nothing.
asked=$(wc -l <wrong.log)
(ulimit -n 12 && exec "$program" status wrong s0001) >low.out 2>low.err
check "a limit too low for one server exits" "$?" 2
check "the refusal is all it says" "$(wc -l <low.err) $(wc -c <low.out)" "1 0"
grep -q 'may have only 12 files open at once (ulimit -n), and [0-9]* are open: too few to ask a server. Raise the limit (ulimit -n 1024, say) and run it again; nothing was sent' low.err ||
    fail "the refusal: $(cat low.err)"
sleep 0.3
check "nothing reached the server" "$(wc -l <wrong.log)" "$asked"
finish
