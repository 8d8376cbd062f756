#!/usr/bin/env bash
# bitmaskcalc status and apply against servers of every console dialect, as
# users run them: each first stock (no admin add-on, as most servers are),
# then with the add-on's five admin levels. Debian's openarena-server (the
# standin) always runs; real servers of the other engines run where
# $BITMASKCALC_TEST_SERVERS names a folder holding DIALECT/start (called as
# start PORT PASSWORD HOME +set NAME VALUE ...); scripted servers of all five
# (dialect_server.py) always run, proven first byte for byte against every
# real one that ran. Then each again behind relays that lose, repeat and
# reorder datagrams. Every value is read back by an exchange of the test's
# own from an address of its own; bitmaskcalc speaks from 127.0.0.1 alone,
# as an administrator's machine does, so the servers' limits count it whole.
# The servers are independent, so each one's cases run beside the others'
# (mostly waiting on the originals' pace), each in a folder of its own.
#   dialects_test.sh BITMASKCALC
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/common.sh"
scripts=$(dirname "$(realpath "$0")")
peers="/usr/bin/python3 $scripts/udp_peers.py"
export BITMASKCALC_RCON_PASSWORD=test-password XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"
cd "$work"

pids=()
cases=()
trap 'kill "${pids[@]}" 2>/dev/null; cleanup' EXIT
stock=(dmflags g_weaponDisable g_forcePowerDisable)
addon=(vk_adminControl1 vk_adminControl2 vk_adminControl3 vk_adminControl4 vk_adminControl5)
plus_sets() { for variable in "$@"; do printf '+set\n%s\n0\n' "$variable"; done; }

# port[NAME]: the server with the add-on; stock[NAME]: the same kind without it.
declare -A port stock_port latches
names=()
start_real() {  # NAME PROGRAM...: a real server, stock and with the add-on
    local name=$1 kind
    shift
    for kind in stock addon; do
        local p
        p=$(free_port)
        mkdir -p "home-$name-$kind"
        local variables=("${stock[@]}")
        [ "$kind" = addon ] && variables+=("${addon[@]}")
        mapfile -t sets < <(plus_sets "${variables[@]}")
        if [ "$1" = openarena ]; then
            HOME=$work/home-$name-$kind timeout 900 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 \
                +set net_port "$p" +set rconpassword "$BITMASKCALC_RCON_PASSWORD" +set sv_master1 "" "${sets[@]}" \
                +map oa_dm1 >"$name-$kind.log" 2>&1 &
        else
            timeout 900 "$1" "$p" "$BITMASKCALC_RCON_PASSWORD" "$work/home-$name-$kind" "${sets[@]}" >"$name-$kind.log" 2>&1 &
        fi
        pids+=($!)
        [ "$kind" = addon ] && port[$name]=$p || stock_port[$name]=$p
    done
    names+=("$name")
}
start_real standin openarena
latches[standin]=""
ran="real: standin (Debian's openarena-server)"
for dialect in maintained-new maintained-old; do
    start=${BITMASKCALC_TEST_SERVERS:+$BITMASKCALC_TEST_SERVERS/$dialect/start}
    if [ -n "$start" ] && [ -x "$start" ]; then
        start_real "$dialect" "$start"
        latches[$dialect]=yes
        ran+=", $dialect ($start)"
    fi
done
for dialect in original-new original-old maintained-old maintained-new standin; do
    name=scripted-$dialect
    port[$name]=$(free_port)
    stock_port[$name]=$(free_port)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "${port[$name]}" "$BITMASKCALC_RCON_PASSWORD" \
        "${addon[@]/%/=0}" 2>"$work/$name.requests" &
    pids+=($!)
    timeout 900 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "${stock_port[$name]}" "$BITMASKCALC_RCON_PASSWORD" \
        2>"$work/$name-stock.requests" &
    pids+=($!)
    [ "$dialect" = standin ] && latches[$name]="" || latches[$name]=yes
    names+=("$name")
done
echo "servers: $ran; scripted: every dialect"
for name in "${names[@]}"; do
    for p in "${port[$name]}" "${stock_port[$name]}"; do
        for _ in $(seq 120); do
            $peers ask "$p" 127.0.0.99 getstatus >/dev/null 2>&1 && break
            sleep 0.5
        done
    done
done

# The scripts speak as the real servers do: the same exchanges, the same bytes.
for dialect in standin maintained-new maintained-old; do
    [ -n "${port[$dialect]:-}" ] || continue
    for kind in addon stock; do
        [ $kind = addon ] && real=${port[$dialect]} scripted=${port[scripted-$dialect]} ||
            real=${stock_port[$dialect]} scripted=${stock_port[scripted-$dialect]}
        ASK_SPACING=0 $peers transcript "$real" "$BITMASKCALC_RCON_PASSWORD" >"real-$dialect-$kind.transcript"
        ASK_SPACING=0 $peers transcript "$scripted" "$BITMASKCALC_RCON_PASSWORD" >"scripted-$dialect-$kind.transcript"
        if [ -s "real-$dialect-$kind.transcript" ] && cmp -s "real-$dialect-$kind.transcript" "scripted-$dialect-$kind.transcript"; then
            echo "ok: the scripted $dialect ($kind) answers byte for byte as the real one ($(wc -l <"real-$dialect-$kind.transcript") datagrams)"
        else
            fail "the scripted $dialect ($kind) differs from the real one: $(diff "real-$dialect-$kind.transcript" "scripted-$dialect-$kind.transcript" | head -5)"
        fi
    done
done

# And as the real servers of the maintained engines answered when they last
# ran here (tests/fixtures/real-answers.txt), whether or not they run now.
for dialect in maintained-new maintained-old; do
    p=${stock_port[scripted-$dialect]}
    ASK_SPACING=0 $peers ask "$p" 127.0.0.97 "rcon $BITMASKCALC_RCON_PASSWORD set dmflags 8" >/dev/null
    ASK_SPACING=0 $peers recorded "$p" "$BITMASKCALC_RCON_PASSWORD" "$dialect" "$scripts/../fixtures/real-answers.txt" >recorded.out ||
        failures=$((failures + 1))
    cat recorded.out
    ASK_SPACING=0 $peers ask "$p" 127.0.0.97 "rcon $BITMASKCALC_RCON_PASSWORD set dmflags 0" >/dev/null
done

block=0
# The pause before the test's own request: the originals' spacing, where it applies.
spacing() { [[ $1 == *original* ]] && echo 0.6 || echo 0; }
# held NAME VARIABLE [PORT]: what the server holds, VALUE or VALUE>LATCHED, by the test's own exchange.
# next_source: a fresh address for each of the test's own requests, in the
# server's own block of loopback addresses (127.0.SERVER.N).
# (at random: held runs in a subshell, which keeps no counter)
next_source() { from=127.0.$block.$((RANDOM % 250 + 1)); }
held() {
    next_source
    ASK_SPACING=$(spacing "$1") $peers read "${3:-${port[$1]}}" "$from" "$BITMASKCALC_RCON_PASSWORD" "$2"
    sleep "$(spacing "$1")"  # before bitmaskcalc speaks again
}
# console NAME COMMAND: a command through the test's own exchange.
console() {
    next_source
    $peers ask "${port[$1]}" "$from" "rcon $BITMASKCALC_RCON_PASSWORD $2" >/dev/null
    sleep "$(spacing "$1")"  # before bitmaskcalc speaks again
}
run() { "$program" "$@" >out 2>err; status=$?; }
now() { date +%s.%N; }

# A stock server, as most are: status with the password within the default
# timeout, the admin levels said to be absent; a change to one of them is
# refused in words, by the option form and by the picker's.
stock_cases() {
    local name=$1 at="127.0.0.1:${stock_port[$1]}" begin asked=""
    [ -f "$work/$name-stock.requests" ] && asked=$(wc -l <"$work/$name-stock.requests")
    begin=$(now)
    run status "$at"
    local took
    took=$(awk "BEGIN { printf \"%.2f\", $(now) - $begin }")
    [ -n "$asked" ] && asked=", $(($(wc -l <"$work/$name-stock.requests") - asked)) requests"
    echo "status with the password on a stock server: $name: $took s$asked"
    check "$name stock: status with the password, default timeout (status)" "$status" 0
    grep -qx "$at: vk_adminControl1..5: not on this server" out && echo "ok: $name stock: the levels are absent" ||
        fail "$name stock: status: $(cat out err)"
    grep -qx "$at: dmflags = 0: none" out && echo "ok: $name stock: status reads dmflags" || fail "$name stock: $(cat out err)"
    check "$name stock: status says nothing is wrong" "$(cat err)" ""
    run status --json "$at"
    check "$name stock: status --json: the absent levels" \
        "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); print(sorted(f["variable"] for f in d["findings"] if f.get("absent")))')" \
        "['vk_adminControl1', 'vk_adminControl2', 'vk_adminControl3', 'vk_adminControl4', 'vk_adminControl5']"
    run apply "$at" tolvane --level 3 --tick slay
    check "$name stock: apply to an absent level (status)" "$status" 2
    grep -qF "does not know the variable vk_adminControl3" err && echo "ok: $name stock: apply: does not know" ||
        fail "$name stock: apply to an absent level: $(cat err)"
    # The picker's form reads the value before it opens, on a terminal.
    TERM=xterm script -qec "$program apply $at tolvane --level 2" /dev/null </dev/null >out 2>&1
    check "$name stock: the picker's apply to an absent level (status)" "$?" 2
    grep -qF "does not know the variable vk_adminControl2" out && echo "ok: $name stock: picker: does not know" ||
        fail "$name stock: the picker's apply: $(cat out)"
    sleep "$(spacing "$name")"
    check "$name stock: nothing was set" "$(held "$name" vk_adminControl3 "${stock_port[$name]}")" ""
}

addon_cases() {
    local name=$1 at="127.0.0.1:${port[$1]}"
    local t=(--timeout 20)  # the originals take a console command each 500 ms
    # A status with the password: every variable, the levels too.
    run status "$at"
    check "$name: status (status)" "$status" 0
    check "$name: status: every variable" "$(wc -l <out)" 8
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
    BITMASKCALC_RCON_PASSWORD=wrong-one run apply "${t[@]}" "$at" dunmerle --value 1
    check "$name: a wrong password (status)" "$status" 2
    grep -qF "refused the remote console password" err && echo "ok: $name: a wrong password (message)" || fail "$name: $(cat err)"
    BITMASKCALC_RCON_PASSWORD=wrong-one run status "${t[@]}" "$at"
    check "$name: status with a wrong password (status)" "$status" 2
    if [ -f "$work/$name.requests" ]; then
        check "$name: a refused password is sent once by each command" "$(grep -c 'rcon wrong-one' "$work/$name.requests")" 2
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
    next_source
    check "$name: a password with ';' (held)" "$(ASK_SPACING=$(spacing "$name") $peers read "${port[$name]}" "$from" 'semi;colon' dmflags)" 8
    next_source
    $peers ask "${port[$name]}" "$from" "rcon semi;colon set rconpassword \"$BITMASKCALC_RCON_PASSWORD\"" >/dev/null
    sleep "$(spacing "$name")"
}

# Through a network that loses, repeats or reorders datagrams, each kind of
# server: the status whole, a change made and read back, a latched value seen
# whichever of its datagrams comes first. Each command starts with a fresh
# record of the server, so each learns the dialect through the relay.
relay_cases() {
    local name=$1 mode relay value weapons
    local t=(--timeout 20)  # a lost datagram costs a try's wait, and the originals' pace is slow
    for mode in drop duplicate reorder; do
        # Values that are boxes, a new one each time.
        case $mode in drop) value=8 weapons=16 ;; duplicate) value=16 weapons=32 ;; *) value=24 weapons=48 ;; esac
        timeout 600 $peers relay "${port[$name]}" "$mode" >"relay-$mode.port" &
        for _ in $(seq 100); do [ -s "relay-$mode.port" ] && break; sleep 0.05; done
        relay="127.0.0.1:$(cat "relay-$mode.port")"
        # What this machine learned of the server through this relay: none yet.
        local turn=$work/run/bitmaskcalc/server-127.0.0.1_3A$(cat "relay-$mode.port")
        run status "${t[@]}" "$relay"
        check "$name via $mode: status (status)" "$status $(cat err)" "0 "
        check "$name via $mode: status: every variable" "$(wc -l <out)" 8
        rm -f "$turn"
        run apply "${t[@]}" "$relay" dunmerle --value "$value"
        check "$name via $mode: apply (status)" "$status" 0
        check "$name via $mode: apply (held)" "$(held "$name" dmflags)" "$value"
        rm -f "$turn"
        local before
        before=$(held "$name" g_weaponDisable)
        run apply "${t[@]}" "$relay" skerrin --value "$weapons"
        check "$name via $mode: apply of a latching variable (status)" "$status $(cat err)" "0 "
        if [ -n "${latches[$name]}" ]; then
            check "$name via $mode: the latched value (held)" "$(held "$name" g_weaponDisable)" "${before%>*}>$weapons"
            grep -qF "(from the next map)" out && echo "ok: $name via $mode: said to wait for the next map" ||
                fail "$name via $mode: the latched value not said: $(cat out)"
        else
            check "$name via $mode: apply skerrin (held)" "$(held "$name" g_weaponDisable)" "$weapons"
        fi
    done
}

block=0
for name in "${names[@]}"; do
    block=$((block + 1))
    mkdir "$work/cases-$name"
    (
        cd "$work/cases-$name"
        failures=0
        stock_cases "$name"
        addon_cases "$name"
        relay_cases "$name"
        kill $(jobs -p) 2>/dev/null  # its relays
        echo "$failures" >failures
    ) >"$work/cases-$name.log" 2>&1 &
    cases+=($!)
done
wait "${cases[@]}"
for name in "${names[@]}"; do
    cat "$work/cases-$name.log"
    failures=$((failures + $(cat "$work/cases-$name/failures" 2>/dev/null || echo 1)))
done
block=0

# A '%' in a password is refused with its reason, before anything is sent.
BITMASKCALC_RCON_PASSWORD='50%off' run apply "127.0.0.1:${port[scripted-standin]}" dunmerle --value 1
check "a password with '%' (status)" "$status" 2
grep -qF "turns into '.'" err && echo "ok: a password with '%' (message)" || fail "$(cat err)"
grep -qF 'rcon 50' "$work/scripted-standin.requests" && fail "a password with '%' was sent" || echo "ok: a password with '%' is never sent"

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
