#!/usr/bin/env bash
# bitmaskcalc status and apply against a server of every console dialect:
# two real ones (Debian's openarena-server, the standin; and the most common
# engine's own server, where this machine has it) and scripted servers of the
# other three (dialect_server.py), first proven byte for byte against the
# real two. Every value is read back by an exchange of the test's own from
# an address of its own; bitmaskcalc speaks from 127.0.0.1 alone, as an
# administrator's machine does, so the servers' rate limits count it whole.
#   dialects_test.sh BITMASKCALC
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/common.sh"
scripts=$(dirname "$(realpath "$0")")
peers="/usr/bin/python3 $scripts/udp_peers.py"
# The servers beside the project's folder (../shared/servers), else the machine's.
shared=$(realpath -m "$scripts/../../../shared/servers")
[ -d "$shared" ] || shared=/work/shared/servers
maintained_new=${BITMASKCALC_TEST_SERVERS:-$shared}/maintained-new/start
export BITMASKCALC_RCON_PASSWORD=test-password XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"
cd "$work"

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; cleanup' EXIT
# Every server lacks vk_adminControl5, to be asked for a variable it does not know.
variables=(dmflags g_weaponDisable g_forcePowerDisable vk_adminControl1 vk_adminControl2 vk_adminControl3 vk_adminControl4)
sets=()
for variable in "${variables[@]}"; do sets+=(+set "$variable" 0); done

declare -A port latches
mkdir home-standin home-maintained-new
port[standin]=$(free_port)
latches[standin]=""
HOME=$work/home-standin timeout 900 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 \
    +set net_port "${port[standin]}" +set rconpassword "$BITMASKCALC_RCON_PASSWORD" +set sv_master1 "" "${sets[@]}" \
    +map oa_dm1 >standin.log 2>&1 &
pids+=($!)
if [ -x "$maintained_new" ]; then
    port[maintained-new]=$(free_port)
    latches[maintained-new]=yes
    timeout 900 "$maintained_new" "${port[maintained-new]}" "$BITMASKCALC_RCON_PASSWORD" "$work/home-maintained-new" \
        "${sets[@]}" >maintained-new.log 2>&1 &
    pids+=($!)
else
    echo "skipped: the most common engine's real server (none at $maintained_new)"
fi
for dialect in original-new original-old maintained-old maintained-new standin; do
    name=scripted-$dialect
    port[$name]=$(free_port)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "${port[$name]}" "$BITMASKCALC_RCON_PASSWORD" \
        vk_adminControl5= 2>"$name.requests" &
    pids+=($!)
    [ "$dialect" = standin ] && latches[$name]="" || latches[$name]=yes
done
for name in "${!port[@]}"; do
    for _ in $(seq 120); do
        $peers ask "${port[$name]}" 127.0.0.99 getstatus >/dev/null 2>&1 && break
        sleep 0.5
    done
done

# The scripts speak as the real servers do: the same exchanges, the same bytes.
for dialect in standin maintained-new; do
    [ -n "${port[$dialect]:-}" ] || continue
    ASK_SPACING=0 $peers transcript "${port[$dialect]}" "$BITMASKCALC_RCON_PASSWORD" >"real-$dialect.transcript"
    ASK_SPACING=0 $peers transcript "${port[scripted-$dialect]}" "$BITMASKCALC_RCON_PASSWORD" >"scripted-$dialect.transcript"
    if [ -s "real-$dialect.transcript" ] && cmp -s "real-$dialect.transcript" "scripted-$dialect.transcript"; then
        echo "ok: the scripted $dialect answers byte for byte as the real one ($(wc -l <"real-$dialect.transcript") datagrams)"
    else
        fail "the scripted $dialect differs from the real one: $(diff "real-$dialect.transcript" "scripted-$dialect.transcript" | head -5)"
    fi
done

source_host=100
# The pause before the test's own request: the originals' spacing, where it applies.
spacing() { [[ $1 == *original* ]] && echo 0.6 || echo 0; }
# held NAME VARIABLE: what the server holds, VALUE or VALUE>LATCHED, by the test's own exchange.
held() {
    source_host=$((source_host + 1))
    ASK_SPACING=$(spacing "$1") $peers read "${port[$1]}" "127.0.0.$source_host" "$BITMASKCALC_RCON_PASSWORD" "$2"
}
# console NAME COMMAND: a command through the test's own exchange.
console() {
    source_host=$((source_host + 1))
    $peers ask "${port[$1]}" "127.0.0.$source_host" "rcon $BITMASKCALC_RCON_PASSWORD $2" >/dev/null
    sleep "$(spacing "$1")"  # before bitmaskcalc speaks again
}
run() { "$program" "$@" >out 2>err; status=$?; }

dialect_cases() {
    local name=$1 at="127.0.0.1:${port[$1]}"
    local t=(--timeout 20)  # the originals take a console command each 500 ms
    # A status with the password: every variable the server has.
    run status "${t[@]}" "$at"
    check "$name: status (status)" "$status" 0
    check "$name: status: every variable it has" "$(wc -l <out)" 7
    grep -qx "$at: dmflags = 0: none" out && echo "ok: $name: status reads dmflags" || fail "$name: status: $(cat out err)"

    # apply for each calculator, read back.
    local next=""
    [ -n "${latches[$name]}" ] && next=" (from the next map)"
    run apply "${t[@]}" "$at" skerrin --tick blaster --tick "bryar pistol"
    check "$name: apply skerrin (status)" "$status" 0
    check "$name: apply skerrin (output)" "$(cat out)" "$at: g_weaponDisable = 0 -> 48$next: +Bryar Pistol, +Blaster"
    if [ -n "${latches[$name]}" ]; then
        check "$name: the weapons wait for the next map" "$(held "$name" g_weaponDisable)" "0>48"
        run status "${t[@]}" "$at"
        grep -qx "$at: g_weaponDisable = 0: none; from the next map 48: Bryar Pistol, Blaster" out &&
            echo "ok: $name: status shows the value waiting" || fail "$name: status with a latched value: $(cat out err)"
        run status --json "${t[@]}" "$at"
        check "$name: status --json: the value waiting" \
            "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); print([f["latched"]["value"] for f in d["findings"] if "latched" in f])')" "[48]"
        # A second apply before the next map keeps the first one's boxes.
        run apply "${t[@]}" "$at" skerrin --tick melee
        check "$name: a second apply before the map (output)" "$(cat out)" "$at: g_weaponDisable = 48 -> 52$next: +Melee"
        run apply "${t[@]}" "$at" skerrin --tick melee
        check "$name: the waiting value already so: nothing sent" "$(cat out)" "$at: g_weaponDisable = 52, already so: nothing sent"
        console "$name" "map_restart 0"
        sleep 1
        check "$name: the next map takes it" "$(held "$name" g_weaponDisable)" 52
    else
        check "$name: apply skerrin (held)" "$(held "$name" g_weaponDisable)" 48
    fi
    run apply "${t[@]}" "$at" dunmerle --tick "fixed fov"
    check "$name: apply dunmerle, never latched (output)" "$(cat out)" "$at: dmflags = 0 -> 16: +Fixed FOV"
    check "$name: apply dunmerle (held)" "$(held "$name" dmflags)" 16
    run apply "${t[@]}" "$at" tolvane --level 4 --value 3
    check "$name: apply tolvane level 4 (held)" "$status $(held "$name" vk_adminControl4)" "0 3"
    run apply --dry-run "${t[@]}" "$at" dunmerle --value 0
    check "$name: --dry-run (output)" "$(cat out)" "$at: dmflags = 16 -> 0: -Fixed FOV (dry run: would send set dmflags \"0\")"
    check "$name: --dry-run leaves the server" "$(held "$name" dmflags)" 16
    run apply "${t[@]}" "$at" tolvane --level 5 --value 1
    check "$name: a variable the server does not know (status)" "$status" 2
    grep -qF "does not know the variable vk_adminControl5" err && echo "ok: $name: unknown variable (message)" ||
        fail "$name: unknown variable: $(cat err)"
    BITMASKCALC_RCON_PASSWORD=wrong-one run apply "${t[@]}" "$at" dunmerle --value 1
    check "$name: a wrong password (status)" "$status" 2
    grep -qF "refused the remote console password" err && echo "ok: $name: a wrong password (message)" || fail "$name: $(cat err)"
    BITMASKCALC_RCON_PASSWORD=wrong-one run status "${t[@]}" "$at"
    check "$name: status with a wrong password (status)" "$status" 2
    if [ -f "$name.requests" ]; then
        check "$name: a refused password is sent once by each command" "$(grep -c 'rcon wrong-one' "$name.requests")" 2
    fi
    check "$name: a wrong password changes nothing" "$(held "$name" dmflags)" 16

    # Two applies at once from this one machine, different boxes: both land.
    local landed=0
    for round in 1 2 3; do
        "$program" apply "${t[@]}" "$at" dunmerle --value 0 >/dev/null 2>&1
        "$program" apply "${t[@]}" "$at" dunmerle --tick "no fall damage" >out1 2>err1 &
        local first=$!
        "$program" apply "${t[@]}" "$at" dunmerle --tick "fixed fov" >out2 2>err2
        local s2=$?
        wait "$first"
        local s1=$?
        [ "$s1 $s2 $(held "$name" dmflags)" = "0 0 24" ] && landed=$((landed + 1)) ||
            fail "$name: applies at once, round $round: $s1 $s2, held $(held "$name" dmflags): $(cat err1 err2)"
    done
    check "$name: two applies at once from one machine both land" "$landed" 3

    # A ';' in the password: the console takes it whole.
    console "$name" "set rconpassword \"semi;colon\""
    BITMASKCALC_RCON_PASSWORD='semi;colon' run apply "${t[@]}" "$at" dunmerle --value 8
    check "$name: a password with ';' (status)" "$status" 0
    source_host=$((source_host + 1))
    check "$name: a password with ';' (held)" "$(ASK_SPACING=$(spacing "$name") $peers read "${port[$name]}" "127.0.0.$source_host" 'semi;colon' dmflags)" 8
    source_host=$((source_host + 1))
    $peers ask "${port[$name]}" "127.0.0.$source_host" "rcon semi;colon set rconpassword \"$BITMASKCALC_RCON_PASSWORD\"" >/dev/null
    sleep "$(spacing "$name")"
}

for name in $(printf '%s\n' "${!port[@]}" | sort); do
    dialect_cases "$name"
done

# A '%' in a password is refused with its reason, before anything is sent.
BITMASKCALC_RCON_PASSWORD='50%off' run apply "127.0.0.1:${port[scripted-standin]}" dunmerle --value 1
check "a password with '%' (status)" "$status" 2
grep -qF "turns into '.'" err && echo "ok: a password with '%' (message)" || fail "$(cat err)"
grep -qF 'rcon 50' scripted-standin.requests && fail "a password with '%' was sent" || echo "ok: a password with '%' is never sent"

# The password typed on a terminal: asked once, never echoed or printed,
# and it reaches the server (a pseudo-terminal stands for the terminal).
typed_port=$(free_port)
timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" standin "$typed_port" 'typed;secret' 2>typed.requests &
pids+=($!)
for _ in $(seq 50); do $peers ask "$typed_port" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.1; done
env -u BITMASKCALC_RCON_PASSWORD /usr/bin/python3 "$scripts/type_password.py" "$program" "127.0.0.1:$typed_port" $'typed;secret\n' >typed.out
check "a typed password: the apply (status)" "$(head -1 typed.out)" 0
check "a typed password: asked once" "$(grep -o 'Remote console password for' typed.out | wc -l)" 1
grep -qF 'typed;secret' typed.out && fail "the typed password was shown: $(cat typed.out)" || echo "ok: the typed password is never shown"
grep -qF "dmflags = 0 -> 2" typed.out && echo "ok: a typed password: the change" || fail "$(cat typed.out)"
check "a typed password: every request carries it, none other" "$(grep -c 'rcon typed;secret ' typed.requests)" "$(grep -c 'rcon ' typed.requests)"

finish
