#!/usr/bin/env bash
# Several servers in one command, named in a servers file: scripted servers
# of three dialects (two sharing a password entry, one with a password file
# of its own), one that refuses the password, and an address where nothing
# answers. status and apply over names, groups, @all and lists; each value
# read back by an exchange of the test's own. Then servers files with a
# mistake each, said with its line, column and key; and a file that holds a
# password and that others may read, refused.
#   fleet_test.sh BITMASKCALC COMPLETION
set -uo pipefail
program=$(realpath "$1")
completion=$(realpath "$2")
source "$(dirname "$0")/common.sh"
scripts=$(dirname "$(realpath "$0")")
peers="/usr/bin/python3 $scripts/udp_peers.py"
unset BITMASKCALC_RCON_PASSWORD
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$work/run"
mkdir -p "$work/config/bitmaskcalc"
cd "$work"

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; cleanup' EXIT
declare -A port
for server in ffa:maintained-new:shared duel:original-new:shared ctf:maintained-old:own test:maintained-new:other; do
    IFS=: read -r name dialect password <<<"$server"
    port[$name]=$(free_port)
    timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "${port[$name]}" "$password" 2>/dev/null &
    pids+=($!)
done
# An original server of the earlier game built without one of the variables.
port[old]=$(free_port)
timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" original-old "${port[old]}" shared g_weaponDisable= 2>/dev/null &
pids+=($!)
$peers fake silent >silent.port &
pids+=($!)
for _ in $(seq 100); do [ -s silent.port ] && break; sleep 0.05; done
for name in "${!port[@]}"; do
    for _ in $(seq 50); do $peers ask "${port[$name]}" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.1; done
done
printf 'own\n' >"$work/ctf.pw"
cat >"$work/config/bitmaskcalc/servers.toml" <<EOF
# The community's servers.
[passwords]
shared = "shared"

[servers.ffa]
address = "127.0.0.1:${port[ffa]}"
groups = ["public", "usa"]
password = "shared"

[servers.duel]
address = "127.0.0.1:${port[duel]}"
groups = ["public"]
password = "shared"

[servers.ctf]
address = "127.0.0.1:${port[ctf]}"
groups = ["public", "usa"]
password-file = "$work/ctf.pw"

[servers.test]
address = "127.0.0.1:${port[test]}"
password = "shared"          # not its password: refused

[servers.old]
address = "127.0.0.1:${port[old]}"
password = "shared"

[servers.down]
address = "127.0.0.1:$(cat silent.port)"
groups = ["broken"]
password = "shared"
EOF
chmod 600 "$work/config/bitmaskcalc/servers.toml"
held() {  # NAME PASSWORD VARIABLE: what the server holds, by the test's own exchange
    ASK_SPACING=0.6 $peers read "${port[$1]}" "127.0.0.$((RANDOM % 200 + 20))" "$2" "$3"
}
run() { "$program" "$@" >out 2>err; status=$?; }

# A group: each server's lines together, in the file's order, each line
# starting with the server's name.
run status @public
check "status @public (status)" "$status" 0
check "status @public: the servers in order, each one's lines together" "$(cut -d: -f1 out | uniq | tr '\n' ' ')" "ffa duel ctf "
check "status @public: every line names its server" "$(grep -vc '^\(ffa\|duel\|ctf\): ' out)" 0
check "status @public: the last line says how many" "$(tail -1 err)" "3 of 3 servers done"

# @all: the refused password and the server that is down are said, each
# with its reason; the others' findings stand; the worst status.
run status --timeout 6 @all
check "status @all (status)" "$status" 2
check "status @all: the findings of the servers that answered" "$(cut -d: -f1 out | uniq | tr '\n' ' ')" "ffa duel ctf old "
grep -qF "test: the server refused the remote console password" err && echo "ok: status @all: the refusal, named" || fail "$(cat err)"
grep -qx "4 of 6 servers done; failed: test (the server refused .*), down (no answer from .*)" err &&
    echo "ok: status @all: the summary, each failure with its reason" || fail "status @all summary: $(tail -1 err)"
run status --json --timeout 6 @all
check "status --json @all: a record per server, failures too" \
    "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); print([(r["server"], "findings" in r, "failure" in r) for r in d["servers"]])')" \
    "[('ffa', True, False), ('duel', True, False), ('ctf', True, False), ('test', False, True), ('old', True, False), ('down', False, True)]"

# apply to a group: the same change on each, read back.
run apply @usa dunmerle --tick "no fall damage"
check "apply @usa (status)" "$status" 0
check "apply @usa (output)" "$(cat out)" "ffa: dmflags = 0 -> 8: +No Fall Damage
ctf: dmflags = 0 -> 8: +No Fall Damage"
check "apply @usa: each server holds it" "$(held ffa shared dmflags) $(held ctf own dmflags) $(held duel shared dmflags)" "8 8 0"
run apply --dry-run duel,ffa dunmerle --tick "fixed fov"
check "apply --dry-run to a list: each server's command" "$(cat out)" "duel: dmflags = 0 -> 16: +Fixed FOV (dry run: would send set dmflags \"16\")
ffa: dmflags = 8 -> 24: +Fixed FOV (dry run: would send set dmflags \"24\")"
check "apply --dry-run: nothing sent" "$(held duel shared dmflags) $(held ffa shared dmflags)" "0 8"
# One server fails; the others still get the change, and the output says which.
run apply --timeout 4 ffa,down,duel skerrin --tick blaster
check "apply with a server down (status)" "$status" 2
check "apply with a server down: the others changed" "$(held ffa shared g_weaponDisable) $(held duel shared g_weaponDisable)" "0>32 0>32"
grep -qx "2 of 3 servers done; failed: down (no answer from .*)" err && echo "ok: apply: which failed, and why" ||
    fail "apply with a server down: $(cat err)"

# Two applies at once, to groups that overlap: every box lands on every server.
"$program" apply @public dunmerle --value 0 >/dev/null 2>&1
"$program" apply @usa dunmerle --tick "no fall damage" >out1 2>err1 &
first=$!
"$program" apply ctf,duel dunmerle --tick "fixed fov" >out2 2>err2
second=$?
wait "$first"
check "two applies at once to overlapping groups (status)" "$? $second" "0 0"
check "two applies at once to overlapping groups: every box on every server" \
    "$(held ffa shared dmflags) $(held ctf own dmflags) $(held duel shared dmflags)" "8 24 16"

# A variable an original server lacks, read by itself there: said absent.
run status old
check "a variable an original lacks (status)" "$status" 0
grep -qx "old: g_weaponDisable: not on this server" out && echo "ok: a variable an original lacks: not on this server" ||
    fail "a variable an original lacks: $(cat out err)"

# servers lists them; bash completes their names and groups.
run servers
check "servers: name, address and groups" "$(head -1 out)" "ffa 127.0.0.1:${port[ffa]} @public @usa"
completed() { bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion" "$program" "$@"; }
check "bash completes a group" "$(completed status @p)" "@public"
check "bash completes a server's name for apply" "$(completed apply --dry-run d)" "duel down"
check "bash completes the calculator after the server" "$(completed apply @usa d)" "dunmerle"

# Names that are not in the file, and an address among names.
run status nosuch
check "a name not in the file (status)" "$status" 2
grep -qF '"nosuch" is no server of' err && echo "ok: a name not in the file (message)" || fail "$(cat err)"
run status @nogroup
check "a group not in the file (status)" "$status" 2
grep -qF "no server of" err && echo "ok: a group not in the file (message)" || fail "$(cat err)"
BITMASKCALC_RCON_PASSWORD=shared run status ffa "127.0.0.1:${port[duel]}"
check "a name and an address (status)" "$status $(cut -d: -f1 out | uniq | tr '\n' ' ')" "0 ffa 127.0.0.1 "

# Servers files with a mistake: said with the line, the column and the key.
mistake() {  # WORDS TEXT: a file holding TEXT is refused, saying WORDS
    printf '%s\n' "$2" >bad.toml
    chmod 600 bad.toml
    run status --servers bad.toml ffa
    check "a servers file with $1 (status)" "$status" 2
    grep -qF -- "$1" err && echo "ok: a servers file with $1 (message)" || fail "a servers file with $1: $(cat err)"
}
mistake "bad.toml:2:1: unknown key servers.ffa.adress" $'[servers.ffa]\nadress = "a.example"'
mistake "bad.toml:2:" $'[servers.ffa]\naddress = a.example'
mistake "bad.toml:3:10: servers.ffa.groups is a list" $'[servers.ffa]\naddress = "a.example"\ngroups = "public"'
mistake "bad.toml:3:12: servers.ffa.password: no entry \"nope\" in [passwords]" $'[servers.ffa]\naddress = "a.example"\npassword = "nope"'
mistake "servers.ffa has no address" $'[servers.ffa]\ngroups = ["public"]'
mistake "unknown key server (the file has" $'[server.ffa]\naddress = "a.example"'
mistake "servers.ffa.groups: \"all\" is no group name" $'[servers.ffa]\naddress = "a.example"\ngroups = ["all"]'
# A name that would read as a list, a group or an address.
mistake "servers.a,b: a server's name holds no blank" $'[servers."a,b"]\naddress = "a.example"'
run status --servers "$work/none.toml" ffa
check "--servers FILE that is not there (status)" "$status" 2
grep -qF "cannot read the servers file" err && echo "ok: --servers FILE that is not there (message)" || fail "$(cat err)"

# A file that holds a password, readable by others: refused, as ssh refuses
# such a key. Without passwords in it, it may be read by anyone.
cp "$work/config/bitmaskcalc/servers.toml" open.toml
chmod 644 open.toml
run status --servers open.toml ffa
check "a file with a password that others may read (status)" "$status" 2
grep -qF "holds passwords and others may read it" err && echo "ok: a file with a password that others may read (message)" ||
    fail "$(cat err)"
printf '[servers.ffa]\naddress = "127.0.0.1:%s"\n' "${port[ffa]}" >plain.toml
chmod 644 plain.toml
BITMASKCALC_RCON_PASSWORD=shared run status --servers plain.toml ffa
check "a file without passwords, readable by all (status)" "$status" 0

finish
