#!/usr/bin/env bash
# bitmaskcalc status and apply against a real game server (Debian's
# openarena-server on a free loopback port), through relays of the test's
# own that lose, repeat, reorder and forge datagrams, and against fake
# servers that send what no real one does. Every value is checked by an
# exchange of the test's own. Traffic goes to loopback addresses only.
#   remote_test.sh BITMASKCALC [BITMASKCALC_EXE]
set -uo pipefail
program=$(realpath "$1")
exe=${2:+$(realpath "$2")}
source "$(dirname "$0")/common.sh"
peers="/usr/bin/python3 $(dirname "$(realpath "$0")")/udp_peers.py"
export BITMASKCALC_RCON_PASSWORD=test-password XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$work/run"
cd "$work"

server_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir home
variables=(dmflags g_weaponDisable g_forcePowerDisable vk_adminControl1 vk_adminControl2 vk_adminControl3 vk_adminControl4 vk_adminControl5)
sets=()
for variable in "${variables[@]}"; do sets+=(+set "$variable" 0); done
HOME=$work/home timeout 600 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port "$server_port" \
    +set rconpassword "$BITMASKCALC_RCON_PASSWORD" +set sv_master1 "" "${sets[@]}" +map oa_dm1 >server.log 2>&1 &
server=$!
source_host=100
# held VARIABLE: the value the server holds, by the test's own exchange, each from an address of its own.
held() {
    source_host=$((source_host + 1))
    $peers ask "$server_port" "127.0.0.$source_host" "rcon $BITMASKCALC_RCON_PASSWORD $1" | sed -n 's/^"[^"]*" is:"\([0-9]*\)^7".*/\1/p'
}
for _ in $(seq 120); do
    $peers ask "$server_port" 127.0.0.99 getstatus >/dev/null 2>&1 && break
    sleep 0.5
done
$peers ask "$server_port" 127.0.0.99 getstatus >/dev/null || { fail "the server did not start: $(tail -5 server.log)"; finish; exit; }

# start_peer NAME ARGS...: a peer in the background; its port in $NAME_port.
start_peer() {
    local name=$1
    shift
    $peers "$@" >"$name.port" &
    peer_pids+=($!)
    for _ in $(seq 100); do [ -s "$name.port" ] && break; sleep 0.05; done
    printf -v "${name}_port" '%s' "$(cat "$name.port")"
}
peer_pids=()
trap 'kill "$server" "${peer_pids[@]}" 2>/dev/null; cleanup' EXIT
for mode in plain drop duplicate reorder forge forgehost; do start_peer "$mode" relay "$server_port" "$mode"; done
for mode in silent huge endless escapes latched restless slow overwritten forgetful deaf; do start_peer "fake_$mode" fake "$mode"; done
via() { echo "127.0.0.1:$(eval echo "\$${1}_port")"; }

# run ARGS...: the companion's status, output and errors.
run() { "$program" "$@" >out 2>err; status=$?; }

# The public status, and with the password every variable of the calculators.
$peers ask "$server_port" 127.0.0.98 "rcon $BITMASKCALC_RCON_PASSWORD set dmflags \"24\"" >/dev/null
BITMASKCALC_RCON_PASSWORD= run status "$(via plain)"
check "status without a password (status)" "$status" 0
check "status without a password: the public variable" "$(cat out)" "$(via plain): dmflags = 24: No Fall Damage, Fixed FOV"
env -u BITMASKCALC_RCON_PASSWORD "$program" status "$(via plain)" >out 2>err </dev/null
check "status without any password asks for none (status)" "$?" 0
run status "$(via plain)"
check "status with the password (status)" "$status" 0
check "status with the password: every variable" "$(wc -l <out)" 8
grep -qx "$(via plain): vk_adminControl5 = 0: none" out && echo "ok: a variable of the remote console's" || fail "$(cat out)"
run status --json "$(via plain)"
check "status --json" "$(/usr/bin/python3 -c 'import json, sys; d = json.load(open("out")); print(len(d["findings"]), d["findings"][-1]["captions"])')" \
    "8 ['No Fall Damage', 'Fixed FOV']"

# apply for each calculator, read back by the test's own exchange.
apply_case() {
    local name=$1 variable=$2 want=$3 line=$4
    shift 4
    run apply "$(via plain)" "$@"
    check "$name (status)" "$status" 0
    check "$name (output)" "$(cat out)" "$(via plain): $line"
    check "$name (held)" "$(held "$variable")" "$want"
}
apply_case "apply skerrin" g_weaponDisable 48 "g_weaponDisable = 0 -> 48: +Bryar Pistol, +Blaster" skerrin --tick blaster --tick "bryar pistol"
apply_case "apply pallowen" g_forcePowerDisable 2 "g_forcePowerDisable = 0 -> 2: +$("$program" decode pallowen 2)" \
    pallowen --tick "$("$program" decode pallowen 2)"
apply_case "apply dunmerle" dmflags 8 "dmflags = 24 -> 8: -Fixed FOV" dunmerle --untick "fixed fov"
apply_case "apply tolvane level 4" vk_adminControl4 8192 "vk_adminControl4 = 0 -> 8192: +Slay" tolvane --level 4 --tick slay
check "the other levels untouched" "$(held vk_adminControl3)$(held vk_adminControl5)" "00"
apply_case "apply --value" g_weaponDisable 0 "g_weaponDisable = 48 -> 0: -Bryar Pistol, -Blaster" skerrin --value 0
run apply "$(via plain)" skerrin --value 0
check "already so" "$(cat out)" "$(via plain): g_weaponDisable = 0, already so: nothing sent"
run apply --dry-run "$(via plain)" dunmerle --tick "fixed fov"
check "--dry-run (output)" "$(cat out)" "$(via plain): dmflags = 8 -> 24: +Fixed FOV (dry run: would send set dmflags \"24\")"
check "--dry-run leaves the server as it was" "$(held dmflags)" 8
printf '%s\nsecond line\n' "$BITMASKCALC_RCON_PASSWORD" >password
# Others may read it, as a file made under the usual umask: refused, as ssh
# refuses such a key, naming the file, before anything is sent.
chmod 644 password
before=$(held vk_adminControl2)
env -u BITMASKCALC_RCON_PASSWORD "$program" apply --password-file password "$(via plain)" tolvane --level 2 --value 7 >out 2>err
check "a password file others may read (status)" "$?" 2
grep -qF "the password file 'password' may be read by others: chmod go-rwx 'password'" err &&
    echo "ok: a password file others may read (message)" || fail "$(cat err)"
check "a password file others may read: nothing sent" "$(held vk_adminControl2)" "$before"
chmod 600 password
env -u BITMASKCALC_RCON_PASSWORD "$program" apply --password-file password "$(via plain)" tolvane --level 2 --value 3 >out 2>err
check "--password-file (status)" "$?" 0
check "--password-file (held)" "$(held vk_adminControl2)" 3
BITMASKCALC_RCON_PASSWORD=wrong-one run apply --password-file password "$(via plain)" tolvane --level 2 --value 5
check "--password-file goes before the variable (status)" "$status" 0
check "--password-file goes before the variable (held)" "$(held vk_adminControl2)" 5

# Refusals, each in its own words, exit status 2, the password never shown.
refused_case() {
    local name=$1 words=$2
    shift 2
    local start
    start=$(date +%s%N)
    run "$@"
    local took=$((($(date +%s%N) - start) / 1000000))
    check "$name (status)" "$status" 2
    grep -qF -- "$words" err && echo "ok: $name (message)" || fail "$name (message): $(cat err)"
    grep -qF -- "$BITMASKCALC_RCON_PASSWORD" out err && fail "$name: the password was shown"
    # Refused at once, not after the default timeout of 5 s: load may slow
    # a command, but not by seconds.
    [ "$took" -lt 5000 ] || fail "$name: took $took ms, as long as the timeout"
}
BITMASKCALC_RCON_PASSWORD=wrong-one refused_case "a wrong password" "refused the remote console password" \
    apply "$(via plain)" dunmerle --value 1
check "a wrong password leaves the value" "$(held dmflags)" 8
BITMASKCALC_RCON_PASSWORD='two words' refused_case "a password the console would split" "would split it at" \
    apply "$(via plain)" dunmerle --value 1
$peers ask "$server_port" 127.0.0.97 "rcon $BITMASKCALC_RCON_PASSWORD unset g_forcePowerDisable" >/dev/null 2>&1
refused_case "a variable the server does not know" "does not know the variable g_forcePowerDisable" \
    apply "$(via plain)" pallowen --value 1
label=$(printf 'x%.0s' $(seq 64))
refused_case "a name that does not resolve" "cannot resolve $label.example" status "$label.example"
# A name that resolves (to ::1 too, where the machine has it: the next address then answers).
run status --timeout 4 "localhost:$plain_port"
check "a server by a name that resolves (status)" "$status" 0
grep -qx "localhost:$plain_port: dmflags = 8: No Fall Damage" out && echo "ok: a server by a name that resolves" ||
    fail "a name that resolves: $(cat out err)"
refused_case "no answer" "no answer from 127.0.0.1:$fake_silent_port in 1." status --timeout 1 "$(via fake_silent)"
refused_case "an answer past the cap" "over 64 KiB" apply "$(via fake_huge)" dunmerle --value 1
refused_case "an answer that never ends" "no answer from" status --timeout 1 "$(via fake_endless)"
BITMASKCALC_RCON_PASSWORD= run status "$(via fake_escapes)"
check "terminal escapes are not shown (status)" "$status" 1
grep -q $'\x1b' out err && fail "an escape reached the terminal: $(od -c err | head -3)" || echo "ok: no escape reaches the terminal"
grep -qF '"2[2J4" is not a value' err && echo "ok: the value shown without its escape" || fail "$(cat err)"
# Another machine's change, made on the value before ours, lands just after
# our read-back: the read after the quiet spell sees it, and ours is made again.
run apply "$(via fake_overwritten)" dunmerle --tick "fixed fov"
check "a change landing after the read-back (status)" "$status" 0
check "a change landing after the read-back: both kept" \
    "$($peers read "$fake_overwritten_port" 127.0.0.1 "$BITMASKCALC_RCON_PASSWORD" dmflags)" 24
# The answers lost after the change went out: what the last read that was
# answered showed, said as it is, never a lost read taken for a value.
run apply --timeout 2 "$(via fake_forgetful)" dunmerle --tick "fixed fov"
check "the reads after a read-back that showed the change lost (status)" "$status" 2
grep -qxF "$(via fake_forgetful): dmflags: set dmflags \"16\" was sent; the last value read was 16, which is this change" err &&
    echo "ok: the reads after a read-back that showed the change lost: the change said made" || fail "$(cat err)"
run apply --timeout 2 "$(via fake_deaf)" dunmerle --tick "fixed fov"
check "every read after the change lost (status)" "$status" 2
grep -qxF "$(via fake_deaf): dmflags: set dmflags \"16\" was sent, but no read answered after it: whether it landed is not known (it held 0 before); \"bitmaskcalc status $(via fake_deaf)\" shows what it holds now" err &&
    echo "ok: every read after the change lost: the value read before it, said as such" || fail "$(cat err)"
run apply "$(via fake_restless)" skerrin --tick melee
check "a value that never settles (status)" "$status" 2
grep -qF "did not settle" err && echo "ok: a value that never settles (message)" || fail "$(cat err)"

# Another bitmaskcalc holding the server's turn all the time given: said, nothing sent.
turn_file=$work/run/bitmaskcalc/server-127.0.0.1_3A$plain_port
check "the turn's file is the user's alone" "$(stat -c %a "$work/run/bitmaskcalc") $(stat -c %a "$turn_file")" "700 600"
# A runtime folder others may write in is not used for turns.
mkdir -p -m 777 "$work/open/bitmaskcalc"
chmod 777 "$work/open/bitmaskcalc"
XDG_RUNTIME_DIR=$work/open run status "$(via plain)"
check "a runtime folder others may write in (status)" "$status" 0
check "a runtime folder others may write in: no turn kept there" "$(ls "$work/open/bitmaskcalc" | wc -l)" 0
# A link planted where the server's turn file goes is never followed: no
# turn kept, the command still done, the link's target untouched.
mkdir -p -m 700 "$work/planted/bitmaskcalc"
printf 'keep\n' >"$work/planted-target"
ln -s "$work/planted-target" "$work/planted/bitmaskcalc/$(basename "$turn_file")"
XDG_RUNTIME_DIR=$work/planted run status "$(via plain)"
check "a link where the turn file goes (status)" "$status" 0
check "a link where the turn file goes: its target untouched" "$(cat "$work/planted-target")" keep
flock "$turn_file" sleep 5 &
holder=$!
# Until the holder really holds it, however slow the machine is to start it.
for _ in $(seq 200); do flock -n "$turn_file" true || break; sleep 0.05; done
before=$(held dmflags)
run apply --timeout 1 "$(via plain)" dunmerle --value 4
check "a turn held by another program (status)" "$status" 2
grep -qF "another bitmaskcalc kept talking to this server" err && echo "ok: a turn held by another program (message)" ||
    fail "$(cat err)"
check "a turn held by another program: nothing sent" "$(held dmflags)" "$before"
wait "$holder"

run apply "$(via fake_latched)" dunmerle --value 8
check "a latched value (status)" "$status" 0
check "a latched value (output)" "$(cat out)" "$(via fake_latched): dmflags = 0 -> 8 (from the next map): +No Fall Damage"
$peers ask "$server_port" 127.0.0.96 "rcon $BITMASKCALC_RCON_PASSWORD set dmflags \"0\"" >/dev/null

# Through relays that lose, repeat, reorder and forge: the right value, or
# exit 2 and the reason; never a wrong value.
for mode in drop duplicate reorder forge forgehost; do
    before=$(held g_weaponDisable)
    run apply "$(via "$mode")" skerrin --tick melee
    after=$(held g_weaponDisable)
    # A lost, repeated or reordered datagram is the network's way: the change
    # is made. A forged answer may make it refuse, never take a wrong value.
    if [ "$status" -eq 0 ] || [[ $mode != forge* ]]; then
        check "through a relay that does $mode: the value" "$status $after" "0 $((before | 4))"
    else
        check "through a relay that does $mode: refused and unchanged" "$status $after" "2 $before"
    fi
    "$program" apply "$(via plain)" skerrin --value 0 >/dev/null
done

# status with the password through a network that repeats or reorders: every variable, none made up.
run status "$(via plain)"
sed "s/^[^ ]* //" out >plain.status
for mode in duplicate reorder; do
    run status "$(via "$mode")"
    check "status with the password through a relay that does $mode (status)" "$status" 0
    check "status with the password through a relay that does $mode: what it holds" "$(sed "s/^[^ ]* //" out)" "$(cat plain.status)"
done

# Applies at once, from two shells, ticking different boxes: both land.
rounds=0 landed=0
for round in $(seq 8); do
    "$program" apply "$(via plain)" dunmerle --value 0 >/dev/null
    "$program" apply "$(via plain)" dunmerle --tick "no fall damage" >out1 2>err1 &
    first=$!
    "$program" apply "$(via plain)" dunmerle --tick "fixed fov" >out2 2>err2 &
    second=$!
    wait "$first"; s1=$?
    wait "$second"; s2=$?
    rounds=$((rounds + 1))
    value=$(held dmflags)
    [ "$s1 $s2 $value" = "0 0 24" ] && landed=$((landed + 1)) || fail "applies at once, round $round: $s1 $s2, the server holds $value: $(cat err1 err2)"
done
check "applies at once: both changes landed in every round" "$landed" "$rounds"

# The Windows program, under Wine, against the same server.
if [ -n "$exe" ] && [ -f "$exe" ] && command -v wine >/dev/null; then
    # The Wine test's own prefix where it has made one; else one of ours.
    export WINEPREFIX=$(dirname "$(dirname "$exe")")/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
    [ -d "$WINEPREFIX" ] || { WINEPREFIX=$work/wine; wineboot -i >/dev/null 2>&1; }
    wine "$exe" apply "$(via plain)" tolvane --level 5 --tick "who ip" >out 2>err
    check "bitmaskcalc.exe apply (status)" "$?" 0
    check "bitmaskcalc.exe apply (held)" "$(held vk_adminControl5)" 1073741824
    turn=$(find "$WINEPREFIX/drive_c" -path "*bitmaskcalc/server-127.0.0.1_3A$plain_port" 2>/dev/null | head -1)
    grep -q "^pace 1 " "$turn" 2>/dev/null && echo "ok: bitmaskcalc.exe keeps its turn in the temporary folder" ||
        fail "bitmaskcalc.exe left no turn file: $(find "$WINEPREFIX/drive_c" -path '*bitmaskcalc*' | head -3)"
    wine "$exe" status "$(via plain)" >out 2>err
    check "bitmaskcalc.exe status (status)" "$?" 0
    grep -q "vk_adminControl5 = 1073741824: Who IP" out && echo "ok: bitmaskcalc.exe status reads the server" ||
        fail "bitmaskcalc.exe: $(cat out err)"
    wineserver -k 2>/dev/null
else
    echo "skipped: bitmaskcalc.exe under Wine (no Windows build here)"
fi
# A server slower than a try's wait: its late answer to one try still counts.
run apply --dry-run "$(via fake_slow)" dunmerle --tick "no footsteps"
check "a server slower than a try (status)" "$status" 0
grep -qF "dmflags = 8 -> " out && echo "ok: a server slower than a try: its value read" || fail "$(cat out err)"

# Ctrl-D at the password prompt: no password, so nothing is sent and it says
# how to give one (a pseudo-terminal stands for the terminal).
env -u BITMASKCALC_RCON_PASSWORD /usr/bin/python3 "$(dirname "$(realpath "$0")")/type_password.py" "$program" "$(via fake_silent)" $'\x04' >typed.out
check "Ctrl-D at the password prompt (status)" "$(head -1 typed.out)" 2
grep -qF "the remote console password is needed" typed.out && echo "ok: Ctrl-D at the password prompt: said" || fail "$(cat typed.out)"

# The server without a remote console password: last, for it cannot be undone.
$peers ask "$server_port" 127.0.0.95 "rcon $BITMASKCALC_RCON_PASSWORD set rconpassword \"\"" >/dev/null
refused_case "a server without a password" "no remote console password set" apply "$(via plain)" dunmerle --value 1

finish
