#!/usr/bin/env bash
# Several servers in one command, named in a servers file: scripted servers
# of three dialects (two sharing a password entry, one with a password file
# of its own), one that refuses the password, an address where nothing
# answers, and two of Debian's openarena-server, each on its own port and
# home folder. status and apply over names, groups, @all and lists; each value
# read back by an exchange of the test's own. Then servers files with a
# mistake each, said with its line, column and key; and a file that holds a
# password and that others may read, refused. Last, the live value beside
# the server's own file: the difference said, apply --persist, and a real
# server restarted.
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
# Real servers, each running the settings of its home's server.cfg.
declare -A real
start_real() {  # NAME
    HOME=$work/home-$1 timeout 600 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 \
        +set net_port "${port[$1]}" +set rconpassword shared +set sv_master1 "" +exec server.cfg +map oa_dm1 \
        >>"$work/$1.log" 2>&1 &
    real[$1]=$!
    pids+=($!)
}
for name in oa1 oa2; do
    port[$name]=$(free_port)
    mkdir -p "$work/home-$name/.openarena/baseoa"
    printf '// %s\nseta dmflags "0"\r\nseta sv_hostname "%s"\r\n' "$name" "$name" >"$work/home-$name/.openarena/baseoa/server.cfg"
    start_real "$name"
done
for _ in $(seq 100); do [ -s silent.port ] && break; sleep 0.05; done
up() {  # NAME: waits until the server answers
    for _ in $(seq 120); do $peers ask "${port[$1]}" 127.0.0.99 getstatus >/dev/null 2>&1 && return; sleep 0.25; done
    fail "$1 did not start: $(tail -3 "$work/$1.log" 2>/dev/null)"
}
for name in "${!port[@]}"; do up "$name"; done
printf 'own\n' >"$work/ctf.pw"
chmod 600 "$work/ctf.pw"
cat >"$work/config/bitmaskcalc/servers.toml" <<EOF
# The community's servers.
[passwords]
shared = "shared"

[servers.ffa]
address = "127.0.0.1:${port[ffa]}"
groups = ["public", "usa"]
password = "shared"
config = "ffa.cfg"           # beside this file

[servers.duel]
address = "127.0.0.1:${port[duel]}"
groups = ["public"]
password = "shared"

[servers.ctf]
address = "127.0.0.1:${port[ctf]}"
groups = ["public", "usa"]
password-file = "$work/ctf.pw"
config = "$work/ctf.cfg"

[servers.test]
address = "127.0.0.1:${port[test]}"
password = "shared"          # not its password: refused

[servers.old]
address = "127.0.0.1:${port[old]}"
password = "shared"
config = "$work/old.cfg"

[servers.down]
address = "127.0.0.1:$(cat silent.port)"
groups = ["broken"]
password = "shared"

[servers.oa1]
address = "127.0.0.1:${port[oa1]}"
groups = ["real"]
password = "shared"
config = "$work/home-oa1/.openarena/baseoa/server.cfg"

[servers.oa2]
address = "127.0.0.1:${port[oa2]}"
groups = ["real"]
password = "shared"
config = "$work/home-oa2/.openarena/baseoa/server.cfg"
EOF
printf '// the FFA server\nseta dmflags "0"     // no flags\nseta g_forcePowerDisable "0"\n' >"$work/config/bitmaskcalc/ffa.cfg"
printf 'set dmflags "0"\n// the CTF server\n' >"$work/ctf.cfg"
printf '\xef\xbb\xbfset dmflags "0"\n' >"$work/old.cfg"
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
check "status @all: the findings of the servers that answered" "$(cut -d: -f1 out | uniq | tr '\n' ' ')" "ffa duel ctf old oa1 oa2 "
grep -qF "test: the server refused the remote console password" err && echo "ok: status @all: the refusal, named" || fail "$(cat err)"
grep -qx "6 of 8 servers done; failed: test (the server refused .*), down (no answer from .*)" err &&
    echo "ok: status @all: the summary, each failure with its reason" || fail "status @all summary: $(tail -1 err)"
run status --json --timeout 6 @all
check "status --json @all: a record per server, failures too" \
    "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); print([(r["server"], "findings" in r, "failure" in r) for r in d["servers"]])')" \
    "[('ffa', True, False), ('duel', True, False), ('ctf', True, False), ('test', False, True), ('old', True, False), ('down', False, True), ('oa1', True, False), ('oa2', True, False)]"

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
printf '[servers.lone]\naddress = "127.0.0.1:1"\n' >"$work/lone-for-completion.toml"
completed() { bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion" "$program" "$@"; }
check "bash completes a group" "$(completed status @p)" "@public"
check "bash completes a server's name for apply" "$(completed apply --dry-run d)" "duel down"
check "bash completes the calculator after the server" "$(completed apply @usa d)" "dunmerle"
check "bash completes apply's options, --persist among them" "$(completed apply --p)" "--persist --password-file"
# An option's value is no word of the command's, in either spelling, and
# options before the command's name leave the command found.
check "bash: after --timeout 3, the servers" "$(completed apply --timeout 3 d)" "duel down"
check "bash: after --timeout 3 and a server, the calculator" "$(completed apply --timeout 3 ffa d)" "dunmerle"
check "bash: after --password-file FILE and a server, the calculator" "$(completed apply --password-file pw ffa d)" "dunmerle"
check "bash: after --timeout=3 and a server, the calculator" "$(completed apply --timeout = 3 ffa d)" "dunmerle"
check "bash: after a caption, no other calculator" "$(completed apply ffa dunmerle --tick d)" ""
check "bash: the command after options before it" "$(completed --timeout 3 status @p)" "@public"
check "bash: the servers file named before the command" "$(completed --servers "$work/lone-for-completion.toml" apply l)" "lone"
check "bash: the servers file's value is a file" "$(cd "$work" && completed status --servers lone-for-c)" "lone-for-completion.toml"
check "bash: after edit HOST:PATH (three words where ':' breaks them), the calculator" \
    "$(completed edit gamebox : srv/server.cfg sk)" "skerrin"
check "bash: after edit HOST:PATH and a calculator, nothing more" "$(completed edit gamebox : server.cfg skerrin d)" ""
check "bash: nothing offered on the far side" "$(completed explain gamebox : ser)" ""
check "bash: after explain, a file here" "$(cd "$work" && completed explain lone-for-c)" "lone-for-completion.toml"
check "bash: the commands, and options before them" "$(completed s) / $(completed --t)" "show status servers serve / --timeout"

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
mistake() {  # WORDS TEXT: a file holding TEXT is refused, saying WORDS, by status and by servers
    printf '%s\n' "$2" >bad.toml
    chmod 600 bad.toml
    run status --servers bad.toml ffa
    check "a servers file with $1 (status)" "$status" 2
    grep -qF -- "$1" err && echo "ok: a servers file with $1 (message)" || fail "a servers file with $1: $(cat err)"
    run servers --servers bad.toml
    check "servers: a file with $1 (status, nothing listed)" "$status $(wc -c <out)" "2 0"
    grep -qF -- "$1" err || fail "servers: a file with $1: $(cat err)"
}
mistake "bad.toml:2:1: unknown key servers.ffa.adress" $'[servers.ffa]\nadress = "a.example"'
mistake "bad.toml:2:" $'[servers.ffa]\naddress = a.example'
mistake "bad.toml:3:10: servers.ffa.groups is a list" $'[servers.ffa]\naddress = "a.example"\ngroups = "public"'
mistake "bad.toml:3:12: servers.ffa.password: no entry \"nope\" in [passwords]" $'[servers.ffa]\naddress = "a.example"\npassword = "nope"'
mistake "servers.ffa has no address" $'[servers.ffa]\ngroups = ["public"]'
mistake "servers.ffa has both password and password-file: one of them" \
    $'[passwords]\nshared = "x"\n[servers.ffa]\naddress = "a.example"\npassword = "shared"\npassword-file = "pw"'
mistake "bad.toml:1:11: servers is a table of servers: [servers.NAME]" $'servers = "ffa"'
# An address as no SERVER word takes it: the file's mistake, nothing asked,
# not even the servers that are right.
mistake "bad.toml:2:11: servers.ffa.address: \"127.0.0.1:70000\": the port is a number from 1 to 65535" \
    $'[servers.ffa]\naddress = "127.0.0.1:70000"'
mistake "bad.toml:5:11: servers.duel.address: \"127.0.0.1:27960x\": the port is a number from 1 to 65535" \
    $'[servers.ffa]\naddress = "127.0.0.1:'"${port[ffa]}"$'"\ngroups = ["g"]\n[servers.duel]\naddress = "127.0.0.1:27960x"\ngroups = ["g"]'
cp bad.toml bad-port.toml
before=$(held ffa shared dmflags)
BITMASKCALC_RCON_PASSWORD=shared run apply --servers bad-port.toml @g dunmerle --tick "no footsteps"
check "apply @GROUP with a bad port in the file (status)" "$status" 2
check "apply @GROUP with a bad port in the file: the good server untouched" "$(held ffa shared dmflags)" "$before"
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

# A team's file, kept in a clone and readable by the group: the servers and
# the names of their passwords, none of the passwords. Each admin's own
# passwords.toml beside the default servers file holds them, the admin's
# alone to read.
mine=$work/config/bitmaskcalc/passwords.toml
mkdir -p team
cat >team/servers.toml <<EOF
[servers.ffa]
address = "127.0.0.1:${port[ffa]}"
groups = ["team"]
password = "community"

[servers.ctf]
address = "127.0.0.1:${port[ctf]}"
groups = ["team"]
password = "ctf"
EOF
chmod 640 team/servers.toml
printf '[passwords]\ncommunity = "shared"\nctf = "own"\n' >"$mine"
chmod 600 "$mine"
run status --servers team/servers.toml @team
check "the team's file, shared, with my passwords.toml (status)" "$status" 0
check "the team's file: each server read with its password from mine" "$(grep -c ': dmflags = ' out)" 2
chmod 640 "$mine"
run status --servers team/servers.toml @team
check "my passwords.toml readable by the group (status)" "$status" 2
grep -qF "the passwords file $mine may be read by others: chmod go-rwx '$mine'" err &&
    echo "ok: my passwords.toml readable by the group: refused, naming it" || fail "$(cat err)"
chmod 600 "$mine"
# A secret in the shared file: refused, though the group alone may read it.
{ printf '[passwords]\ncommunity = "shared"\n\n'; cat team/servers.toml; } >team/secret.toml
chmod 640 team/secret.toml
run status --servers team/secret.toml @team
check "the team's file with a secret in it (status)" "$status" 2
grep -qF "holds passwords and others may read it" err && echo "ok: the team's file with a secret: refused" || fail "$(cat err)"
# The shared file may name each admin's file, from the admin's home.
{ printf 'passwords-file = "~/team-passwords.toml"\n\n'; cat team/servers.toml; } >team/named.toml
chmod 644 team/named.toml
mkdir -p home
printf '[passwords]\ncommunity = "shared"\nctf = "own"\n' >home/team-passwords.toml
chmod 600 home/team-passwords.toml
mv "$mine" "$mine.away"
HOME=$work/home run status --servers team/named.toml @team
check "passwords-file = \"~/...\" in the shared file (status)" "$status" 0
# A relative one is beside the shared file, not where the command runs,
# which here holds another with the wrong passwords.
{ printf 'passwords-file = "team-passwords.toml"\n\n'; cat team/servers.toml; } >team/beside.toml
cp home/team-passwords.toml team/team-passwords.toml
printf '[passwords]\ncommunity = "wrong"\nctf = "wrong"\n' >team-passwords.toml
chmod 600 team/team-passwords.toml team-passwords.toml
run status --servers team/beside.toml @team
check "passwords-file relative: beside the shared file (status)" "$status" 0
run status --servers team/servers.toml @team
check "my passwords.toml gone (status)" "$status" 2
grep -qF "servers.ffa.password: no entry \"community\" in [passwords], here or in $mine (which does not exist)" err &&
    echo "ok: my passwords.toml gone: the name and both files said" || fail "$(cat err)"
mv "$mine.away" "$mine"
# One name in both, where the two may differ: refused, naming both.
printf '[passwords]\nshared = "shared"\n' >"$mine"
run status ffa
check "a password named in the servers file and in mine (status)" "$status" 2
grep -qF "\"shared\" is in the [passwords] of this file and of $mine: keep it in one" err &&
    echo "ok: a password in both files: refused, naming both" || fail "$(cat err)"
rm "$mine"

# The live value beside the server's own file. ffa holds 8 (and 32 waiting
# for the next map); its file sets dmflags 0 and leaves g_weaponDisable unset.
run status ffa
check "drift (status)" "$status" 0
grep -qx "ffa: dmflags = 8: No Fall Damage (the file sets 0: a restart brings 0 back)" out &&
    echo "ok: drift: the file's other value, said" || fail "drift: $(cat out err)"
grep -q "^ffa: g_weaponDisable = 0: none; from the next map 32: .* (the file does not set it: a restart brings the server's default back)$" out &&
    echo "ok: drift: a latched value, against a file that leaves it unset" || fail "drift, latched: $(cat out err)"
grep -q "^ffa: g_forcePowerDisable = 0: none$" out && echo "ok: drift: none where the file agrees" || fail "no drift: $(cat out)"
# The file's first line sets it; a file that cannot tell.
run status ctf old
grep -qx "ctf: dmflags = 24: No Fall Damage, Fixed FOV (the file sets 0: a restart brings 0 back)" out &&
    echo "ok: drift: the file's first line" || fail "drift, first line: $(grep dmflags out) $(cat err)"
# Unset in the file and 0 live: the default a restart brings, so nothing said.
grep -qx "ctf: g_weaponDisable = 0: none" out && echo "ok: drift: none where the file leaves a 0 unset" ||
    fail "unset and 0: $(grep g_weaponDisable out)"
grep -q "^old: dmflags = 0: none (the file cannot tell what a restart brings: line 1: the setting follows a UTF-8 byte-order mark" out &&
    echo "ok: drift: a file that cannot tell, said" || fail "drift, cannot tell: $(grep dmflags out) $(cat err)"
run status --json ffa
check "drift in --json" \
    "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); f = {f["variable"]: f.get("file", {}).get("differs") for f in d["findings"]}; print(f["dmflags"], f["g_weaponDisable"], f["g_forcePowerDisable"])')" \
    "True True False"
check "drift in --json: the file's line and value, none where it sets none" \
    "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); f = {f["variable"]: f.get("file", {}) for f in d["findings"]}; print([(f[v]["line"], f[v]["value"]) for v in ("dmflags", "g_weaponDisable")])')" \
    "[(2, 0), (None, None)]"
# A config that cannot be read (a folder): the file cannot tell, said.
mkdir -p "$work/folder.cfg"
printf '[servers.ffa]\naddress = "127.0.0.1:%s"\npassword = "shared"\nconfig = "%s"\n[passwords]\nshared = "shared"\n' \
    "${port[ffa]}" "$work/folder.cfg" >"$work/folder.toml"
chmod 600 "$work/folder.toml"
run status --servers "$work/folder.toml" ffa
grep -q "^ffa: dmflags = .* (the file cannot tell what a restart brings: cannot read it)$" out &&
    echo "ok: drift: a config that cannot be read, said" || fail "drift, unreadable: $(grep dmflags out) $(cat err)"

# apply --persist: the live change, then the same boxes in the file, every other byte kept.
run apply --persist ffa dunmerle --tick "fixed fov"
check "apply --persist (status)" "$status" 0
check "apply --persist (output)" "$(cat out)" "ffa: dmflags = 8 -> 24: +Fixed FOV
ffa: $work/config/bitmaskcalc/ffa.cfg:2: dmflags = 0 -> 16: +Fixed FOV"
check "apply --persist: the server holds it" "$(held ffa shared dmflags)" "24"
check "apply --persist: the file's bytes" "$(od -c "$work/config/bitmaskcalc/ffa.cfg")" \
    "$(printf '// the FFA server\nseta dmflags "16"     // no flags\nseta g_forcePowerDisable "0"\n' | od -c)"
# Already so on the server: the file still takes it.
run apply --persist ffa dunmerle --tick "no fall damage"
check "apply --persist, already so live (status and file)" "$status $(grep dmflags "$work/config/bitmaskcalc/ffa.cfg")" \
    '0 seta dmflags "24"     // no flags'
# A server the servers file gives no file: refused before anything is sent.
run apply --persist duel,ffa dunmerle --tick "no footsteps"
check "apply --persist without a file (status)" "$status" 2
grep -qF -- "--persist: the servers file names no config for 'duel': nothing sent" err &&
    echo "ok: apply --persist without a file (message)" || fail "$(cat err)"
check "apply --persist without a file: nothing sent" "$(held duel shared dmflags) $(held ffa shared dmflags)" "16 24"
# A file that cannot be changed: the live change stays, and the status says it will not last.
persist_refused() {  # HOW: the file ffa.cfg, refused
    local before
    before=$(md5sum "$work/config/bitmaskcalc/ffa.cfg")
    check "$1: a file that cannot be changed (status)" "$status" 2
    check "$1: the live change stays" "$(held ffa shared dmflags)" "$2"
    grep -qx "ffa: dmflags: the server holds the change, but its file does not: the next restart undoes it" err &&
        echo "ok: $1: not persisted, said" || fail "$1: $(cat err)"
    check "$1: the file unchanged" "$(md5sum "$work/config/bitmaskcalc/ffa.cfg")" "$before"
}
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    unshare --mount bash -c 'mount --bind "$2" "$2" && mount -o remount,ro,bind "$2" && "$1" apply --persist ffa dunmerle --untick "fixed fov"' \
        _ "$program" "$work/config/bitmaskcalc" >out 2>err
    status=$?
    persist_refused "read-only file system" 8
elif [ "$(id -u)" -ne 0 ]; then
    chmod 444 "$work/config/bitmaskcalc/ffa.cfg"
    run apply --persist ffa dunmerle --untick "fixed fov"
    persist_refused "read-only file" 8
    chmod 644 "$work/config/bitmaskcalc/ffa.cfg"
fi
ln "$work/config/bitmaskcalc/ffa.cfg" "$work/second-name.cfg"
run apply --persist ffa dunmerle --tick "fixed fov"
persist_refused "a file with two names" 24
rm "$work/second-name.cfg"

# A real server restarted: the change made with --persist survives it, one made without does not.
run apply --persist oa1 dunmerle --tick "no fall damage"
check "apply --persist to a real server (status)" "$status" 0
run apply oa1 dunmerle --tick "fixed fov"
check "apply to a real server (status)" "$status" 0
run status oa1
grep -qx "oa1: dmflags = 24: No Fall Damage, Fixed FOV (the file sets 8: a restart brings 8 back)" out &&
    echo "ok: a real server's drift, said" || fail "a real server's drift: $(grep dmflags out) $(cat err)"
kill "${real[oa1]}"
wait "${real[oa1]}" 2>/dev/null
start_real oa1
up oa1
check "a real server restarted: the --persist change survived, the other did not" "$(held oa1 shared dmflags)" "8"
check "the other real server untouched" "$(held oa2 shared dmflags)" "0"

# A password typed on the terminal: asked once, for every server that needs it.
mkdir -p "$work/typed/bitmaskcalc"
printf '[servers.ffa]\naddress = "127.0.0.1:%s"\n\n[servers.duel]\naddress = "127.0.0.1:%s"\n' \
    "${port[ffa]}" "${port[duel]}" >"$work/typed/bitmaskcalc/servers.toml"
XDG_CONFIG_HOME=$work/typed /usr/bin/python3 "$scripts/type_password.py" "$program" ffa,duel $'shared\n' >typed.out
check "a typed password (status)" "$(head -1 typed.out)" 0
check "a typed password: asked once for two servers" "$(grep -c "password for" typed.out)" 1
check "a typed password: the terminal echoes again after it" "$(sed -n 2p typed.out)" "echo: on"
check "a typed password: both servers changed" "$(held ffa shared dmflags) $(held duel shared dmflags)" "2 2"

# The common options before the command's name, as git -C DIR status takes
# them: the servers file named there is the one read (the default one has
# no "lone"), the password file there is the one sent, and --json holds.
printf '[servers.lone]\naddress = "127.0.0.1:%s"\ngroups = ["solo"]\n' "${port[ctf]}" >lone.toml
before=$(held ctf own dmflags)
run --servers lone.toml --password-file "$work/ctf.pw" --timeout 4 apply @solo dunmerle --tick "no footsteps"
check "options before apply (status)" "$status" 0
check "options before apply: the server holds the change" "$(held ctf own dmflags)" "$((before | $("$program" encode dunmerle "no footsteps" | tr -dc 0-9)))"
run --servers lone.toml --json status @all
check "--servers FILE --json status @all (status)" "$status" 0
check "--servers FILE --json status @all: the file's server, in JSON" \
    "$(/usr/bin/python3 -c 'import json; d = json.load(open("out")); print(d["server"], [f["value"] for f in d["findings"] if f["variable"] == "dmflags"])')" \
    "lone [$(held ctf own dmflags)]"
run --servers lone.toml servers
check "--servers FILE servers" "$(cat out)" "lone 127.0.0.1:${port[ctf]} @solo"
run --servers lone.toml encode dunmerle "no footsteps"
grep -qF -- "--servers is not an option of encode: it goes with status, apply, servers or serve" err &&
    echo "ok: an option before a command that does not take it: where it goes" || fail "misplaced --servers: $(cat err)"

# An entry's password file that others may read: that server refused,
# naming the file, nothing sent to it; the others still asked. One with
# Windows line ends is read as the password.
printf 'own\r\n' >"$work/crlf.pw"
chmod 600 "$work/crlf.pw"
printf 'shared\n' >"$work/open.pw"
chmod 644 "$work/open.pw"
printf '[servers.ctf]\naddress = "127.0.0.1:%s"\npassword-file = "crlf.pw"\n[servers.duel]\naddress = "127.0.0.1:%s"\npassword-file = "open.pw"\n' \
    "${port[ctf]}" "${port[duel]}" >"$work/sources.toml"
before="$(held ctf own dmflags) $(held duel shared dmflags)"
run apply --servers "$work/sources.toml" ctf,duel dunmerle --tick "jk2 yellow dfa"
check "a password file others may read, beside one with CRLF (status)" "$status" 2
grep -qF "duel (the password file '$work/open.pw' may be read by others: chmod go-rwx '$work/open.pw')" err &&
    echo "ok: a password file others may read: refused, naming the file" || fail "$(cat err)"
check "a password file with CRLF works; nothing sent where the file was refused" \
    "$(held ctf own dmflags) $(held duel shared dmflags)" \
    "$(( ${before% *} | $("$program" encode dunmerle "jk2 yellow dfa" | tr -dc 0-9) )) ${before#* }"

# All at once, held by a test, not a clock: servers that answer nothing
# until every one of them has been asked. A runner that asks one server after
# another never hears from the first. A dead address among them holds no
# other back; each server's lines come in the order given.
/usr/bin/python3 "$scripts/udp_peers.py" barrier 6 >barrier.ports &
barrier_pid=$!
for _ in $(seq 100); do [ -s barrier.ports ] && break; sleep 0.05; done
read -ra barrier_ports <barrier.ports
words=()
for p in "${barrier_ports[@]}"; do words+=("127.0.0.1:$p"); done
run status --timeout 4 "${words[@]:0:3}" "127.0.0.1:$(cat silent.port)" "$(IFS=,; echo "${words[*]:3}")"
check "servers that answer once all are asked, a dead one among them (status)" "$status" 2
check "servers that answer once all are asked: each one's finding, in the order given" "$(cut -d' ' -f1-4 out | tr '\n' ' ')" \
    "$(for w in "${words[@]}"; do printf '%s dmflags = 8: ' "$w:"; done)"
grep -qx "6 of 7 servers done; failed: 127.0.0.1:$(cat silent.port) (no answer from .*)" err &&
    echo "ok: servers that answer once all are asked: the dead one alone failed" || fail "$(tail -1 err)"
kill "$barrier_pid" 2>/dev/null

finish
