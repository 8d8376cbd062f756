#!/usr/bin/env bash
# HOST:PATH files over a real SSH connection: Debian's sshd on a loopback
# port with keys made here, the servers' files owned by the game server's
# own account and reached as that account, its bitmaskcalc this build on
# that account's PATH. explain, edit, status's drift and apply --persist;
# one session per machine; a slow machine beside a fast one; each failure
# in its own words with the live change kept; and a change that survives a
# real openarena-server's restart.
#   far_files_test.sh BITMASKCALC
set -uo pipefail
program=$(realpath "$1")
scripts=$(dirname "$(realpath "$0")")
source "$scripts/common.sh"
peers="/usr/bin/python3 $scripts/udp_peers.py"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: making the game server's own account needs root"
    exit 0
fi
chmod 755 "$work"
cd "$work"
pids=()
account=bmcfar$$
trap 'kill "${pids[@]}" 2>/dev/null; userdel "$account" 2>/dev/null; cleanup' EXIT
# Ended by a signal (a timeout, say), the account goes too.
trap 'exit 1' TERM INT HUP

# The game server's account, and its home, where its files are.
far=$work/far
mkdir "$far"
useradd -M -d "$far" -s /bin/sh -p '*' "$account" || { echo "cannot add an account"; exit 1; }
# What that login finds as bitmaskcalc: this build; none; one that speaks
# only an older interface; one from before there was any (no far command).
mkdir far-bin none-bin old-bin ancient-bin
cp "$program" far-bin/bitmaskcalc
cat >old-bin/bitmaskcalc <<'EOF'
#!/bin/sh
echo '{"bitmaskcalc-far": [0], "version": "0.9.0"}'
EOF
mkdir new-bin
cat >new-bin/bitmaskcalc <<'EOF'
#!/bin/sh
echo '{"bitmaskcalc-far": ["future", 2], "version": "9.0.0"}'
EOF
chmod 755 new-bin/bitmaskcalc
cat >ancient-bin/bitmaskcalc <<'EOF'
#!/bin/sh
echo "The following argument was not expected: far" >&2
exit 109
EOF
chmod 755 far-bin/bitmaskcalc old-bin/bitmaskcalc ancient-bin/bitmaskcalc

# sshd of the test's own: its host key, one key per PATH above.
ssh-keygen -q -t ed25519 -N '' -f host_key
: >authorized_keys
for kind in far none old new ancient; do
    ssh-keygen -q -t ed25519 -N '' -f "key_$kind"
    # "none" finds nothing, though this machine has the package installed.
    path=$work/$kind-bin:/usr/bin:/bin
    [ "$kind" = none ] && path=$work/none-bin
    echo "environment=\"PATH=$path\" $(cat "key_$kind.pub")" >>authorized_keys
done
ssh_port=$(/usr/bin/python3 -c "import socket; s = socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
cat >sshd_config <<EOF
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
UsePAM no
StrictModes no
PermitUserEnvironment yes
PasswordAuthentication no
KbdInteractiveAuthentication no
EOF
mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f sshd_config 2>sshd.log &
pids+=($!)
for _ in $(seq 100); do grep -q "listening" sshd.log 2>/dev/null && break; sleep 0.1; done
echo "[127.0.0.1]:$ssh_port $(cut -d' ' -f1,2 host_key.pub)" >known_hosts
: >unknown_hosts
# A machine whose key is not the one it had: another key known for it.
ssh-keygen -q -t ed25519 -N '' -f other_host_key
echo "[127.0.0.1]:$ssh_port $(cut -d' ' -f1,2 other_host_key.pub)" >changed_hosts
# A port nothing listens on.
closed_port=$(/usr/bin/python3 -c "import socket; s = socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
# The desk's own ssh setup, as a user's ~/.ssh/config names machines.
{
    for host in gamebox:far slowbox:far nobmc:none oldbmc:old newbmc:new ancientbmc:ancient newbox:far \
        changedbox:far downbox:far; do
        known=known_hosts port=$ssh_port
        [ "${host%%:*}" = newbox ] && known=unknown_hosts
        [ "${host%%:*}" = changedbox ] && known=changed_hosts
        [ "${host%%:*}" = downbox ] && port=$closed_port
        printf 'Host %s\n  HostName 127.0.0.1\n  Port %s\n  User %s\n  IdentityFile %s\n  IdentitiesOnly yes\n' \
            "${host%%:*}" "$port" "$account" "$work/key_${host#*:}"
        printf '  UserKnownHostsFile %s\n  GlobalKnownHostsFile /dev/null\n  LogLevel ERROR\n' "$work/$known"
    done
} >ssh_config
export BITMASKCALC_SSH="ssh -F $work/ssh_config"
sessions() { grep -c "Accepted publickey" sshd.log; }

# A stand-in between the desk and ssh: with count, it logs each request
# and passes all; with before, after and read, it cuts the connection at a
# write (before the far side has all of it, or once it wrote it but before
# its answer comes back) or at the first read.
cat >cut.py <<'EOF'
import json, subprocess, sys
when, command = sys.argv[1], sys.argv[2:]
far = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
def answer():
    line = far.stdout.readline()
    body = far.stdout.read(sum(json.loads(line).get("blocks", [])))
    sys.stdout.buffer.write(line + body)
    sys.stdout.buffer.flush()
answer()  # which interfaces it speaks
while True:
    line = sys.stdin.buffer.readline()
    if not line:
        break
    body = sys.stdin.buffer.read(sum(json.loads(line).get("blocks", [])))
    if when == "count":
        with open(sys.argv[0] + ".ops", "a") as ops:
            print(json.loads(line)["op"], json.loads(line)["path"], file=ops)
    if when == "read":
        far.kill()
        sys.exit(255)
    if json.loads(line)["op"] == "write" and when != "count":
        if when == "before":
            far.stdin.write(line + body[: len(body) - 3])
            far.stdin.flush()
        else:
            far.stdin.write(line + body)
            far.stdin.flush()
            far.stdout.readline()  # written: the answer never goes back
        far.kill()
        sys.exit(255)
    far.stdin.write(line + body)
    far.stdin.flush()
    answer()
EOF

# The servers' files, the account's own, not readable by others.
far_file() {  # PATH CONTENT
    mkdir -p "$(dirname "$1")"
    printf '%b' "$2" >"$1"
    chown -R "$account:$account" "$far"
    chmod 640 "$1"
}
far_file "$far/server1.cfg" 'set g_weaponDisable "8"\n// the first\nset dmflags "0"\n'
far_file "$far/server2.cfg" 'seta g_weaponDisable "0"\r\n'
run() { "$program" "$@" >out 2>err; status=$?; }

# explain: every way of naming the file, each line as a local explain says it.
expected=$(cd "$far" && "$program" explain server1.cfg)
for name in gamebox:server1.cfg "gamebox:~/server1.cfg" "gamebox:$far/server1.cfg" "$account@gamebox:server1.cfg"; do
    run explain "$name"
    check "explain $name" "$(cat out)" "${expected//server1.cfg/$name}"
    check "explain $name (status)" "$status" 0
done
run explain --json gamebox:server1.cfg
check "explain --json names the far file" "$(grep -c '"file": "gamebox:server1.cfg"' out)" 1

# edit: the bytes, the owner and the mode kept but for the one value.
run edit gamebox:server1.cfg skerrin --tick Blaster
check "edit (output)" "$(cat out)" "gamebox:server1.cfg:1: g_weaponDisable = 8 -> 40: +Blaster"
check "edit (bytes)" "$(od -c "$far/server1.cfg")" "$(printf 'set g_weaponDisable "40"\n// the first\nset dmflags "0"\n' | od -c)"
check "edit keeps owner and mode" "$(stat -c '%U %a' "$far/server1.cfg")" "$account 640"
run edit --dry-run gamebox:server1.cfg skerrin --untick Blaster
check "edit --dry-run: the diff" "$(sed -n 4,5p out)" $'-set g_weaponDisable "40"\n+set g_weaponDisable "8"'
check "edit --dry-run writes nothing" "$(head -1 "$far/server1.cfg")" 'set g_weaponDisable "40"'

# Nothing of a path runs on the far side: blanks, quotes, ; and $(...).
odd="$far/it's \"odd\"; \$(touch $work/ran) \`touch $work/ran\` x"
far_file "$odd/server.cfg" 'set dmflags "0"\n'
run edit "gamebox:$odd/server.cfg" dunmerle --value 8
check "edit of an odd path (status)" "$status" 0
check "edit of an odd path (bytes)" "$(cat "$odd/server.cfg")" 'set dmflags "8"'
check "nothing of the path ran" "$(ls "$work/ran" 2>/dev/null)" ""

# Two servers on one machine, each with its file there: one session.
for n in 1 2; do
    port[$n]=$(free_port)
    timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" maintained-new "${port[$n]}" pw 2>/dev/null &
    pids+=($!)
done
printf 'pw\n' >pw
chmod 600 pw
cat >servers.toml <<EOF
[servers.one]
address = "127.0.0.1:${port[1]}"
password-file = "pw"
config = "gamebox:server1.cfg"

[servers.two]
address = "127.0.0.1:${port[2]}"
password-file = "pw"
config = "gamebox:server2.cfg"
EOF
sleep 0.3
before=$(sessions)
run status one,two --servers servers.toml
check "status: the far file's drift" "$(grep '^one: g_weaponDisable' out)" \
    "one: g_weaponDisable = 0: none (the file sets 40: a restart brings 40 back)"
check "status: two servers, one machine, one session" "$(($(sessions) - before))" 1
BITMASKCALC_SSH="/usr/bin/python3 $work/cut.py count ssh -F $work/ssh_config" run status one,two --servers servers.toml
check "status: each far file read once, whatever it asks of it" "$(sort "$work/cut.py.ops")" \
    "$(printf 'read server1.cfg\nread server2.cfg')"
before=$(sessions)
run apply one,two --servers servers.toml skerrin --tick Melee --persist
check "apply --persist (status)" "$status" 0
[ "$status" -eq 0 ] || cat out err
check "apply --persist: the first file" "$(head -1 "$far/server1.cfg")" 'set g_weaponDisable "44"'
check "apply --persist: the second file, its line ends kept" "$(od -c "$far/server2.cfg")" \
    "$(printf 'seta g_weaponDisable "4"\r\n' | od -c)"
check "apply --persist: one session" "$(($(sessions) - before))" 1
check "apply --persist: the servers hold it" "$($peers read "${port[1]}" 127.0.0.41 pw g_weaponDisable)" "0>4"

# Each failure in its own words, exit status 2; in apply --persist the
# server keeps the change and the words say the file does not.
failure() {  # NAME WORDS COMMAND...
    local name=$1 words=$2
    shift 2
    run "$@"
    check "$name (status)" "$status" 2
    grep -qF -- "$words" err || fail "$name: not said: $words (said: $(cat err))"
}
failure "a host key not yet known" 'the host key of newbox is not known here yet: run "ssh newbox" once' \
    explain newbox:server1.cfg
failure "no bitmaskcalc there" "nobmc has no bitmaskcalc where that login looks for programs: install the bitmaskcalc package" \
    explain nobmc:server1.cfg
failure "an older interface there" "the bitmaskcalc on oldbmc (0.9.0) is too old to serve files to this one" \
    explain oldbmc:server1.cfg
failure "a newer interface there" "the bitmaskcalc on newbmc (9.0.0) is newer than this one and no longer serves its files this way" \
    explain newbmc:server1.cfg
failure "a machine whose host key changed" "the host key of changedbox is not the one known here: ssh refuses it" \
    explain changedbox:server1.cfg
failure "a machine that cannot be reached" \
    "cannot reach downbox over ssh: ssh: connect to host 127.0.0.1 port $closed_port: Connection refused" explain downbox:server1.cfg
cat >failing-ssh <<'EOF'
#!/bin/sh
printf 'some noise first\nssh: the reason it failed\n\n' >&2
exit 255
EOF
chmod 755 failing-ssh
# A far side that answers, then stays when its input ends (a connection gone
# silent): the command still ends once done, within the test's bound.
printf '#!/bin/sh\n"%s" far 1\nexec sleep 120\n' "$program" >lingering-ssh
chmod 755 lingering-ssh
BITMASKCALC_SSH="$work/lingering-ssh" timeout 60 "$program" explain "gamebox:$far/server1.cfg" >out 2>err
check "a far side that stays: the command ends (status)" "$?" 0
check "a far side that stays: what it read" "$(head -1 out)" "gamebox:$far/server1.cfg:1: g_weaponDisable = 44: Melee, Saber, Blaster"
BITMASKCALC_SSH="$work/failing-ssh" failure "ssh's own failure: its last words said" \
    "cannot reach gamebox over ssh: ssh: the reason it failed" explain gamebox:server1.cfg
failure "a bitmaskcalc from before" "the bitmaskcalc on ancientbmc is too old to serve files from there (it has no far command)" \
    edit ancientbmc:server1.cfg skerrin --tick Blaster
BITMASKCALC_SSH="$work/nothing-here" failure "no ssh here" \
    "no $work/nothing-here here to reach gamebox: install OpenSSH's client" explain gamebox:server1.cfg
failure "a machine's name that ssh would take for an option" '"-oProxyCommand=sh" is not a machine'"'"'s name' \
    explain -- "-oProxyCommand=sh:x"
failure "edit of a machine's name that ssh would take for an option" '"-oProxyCommand=sh" is not a machine'"'"'s name' \
    edit --value 8 -- "-oProxyCommand=sh:x" dunmerle
mkdir -p "$far/locked"
printf 'set dmflags "0"\n' >"$far/locked/server.cfg"   # root's, in root's folder: the account cannot replace it
failure "a file it cannot write" "Permission denied; it is unchanged" edit "gamebox:$far/locked/server.cfg" dunmerle --value 8
run edit gamebox:locked/server.cfg dunmerle --value 8
check "a file it cannot write: the words, whole" "$(cat err)" \
    "bitmaskcalc: cannot edit 'gamebox:locked/server.cfg': Permission denied; it is unchanged"
check "a file it cannot write: as it was" "$(cat "$far/locked/server.cfg")" 'set dmflags "0"'
sed -i "s|config = \"gamebox:server2.cfg\"|config = \"newbox:server2.cfg\"|" servers.toml
failure "apply --persist to a machine whose key is not known" \
    "two: g_weaponDisable: the server holds the change, but its file does not: the next restart undoes it" \
    apply two --servers servers.toml skerrin --tick Blaster --persist
check "apply --persist, its file refused: the server keeps the change" \
    "$($peers read "${port[2]}" 127.0.0.42 pw g_weaponDisable)" "0>36"
grep -qF "not known here yet" err || fail "apply --persist: the host key not said: $(cat err)"

# A machine that failed beside one that works, in one command: the other's
# drift is said, this one's failure too, and the command ends.
far_file "$far/eight.cfg" 'set dmflags "8"\n'
cat >two-machines.toml <<EOF
[servers.one]
address = "127.0.0.1:${port[1]}"
config = "ancientbmc:server1.cfg"

[servers.two]
address = "127.0.0.1:${port[2]}"
config = "gamebox:eight.cfg"
EOF
timeout 60 "$program" status one,two --servers two-machines.toml >out 2>err
check "a failed machine beside a working one (status)" "$?" 0
check "a failed machine beside a working one: each file said" "$(grep '^one\|^two' out)" \
    "one: dmflags = 0: none (the file cannot tell what a restart brings: cannot read it: the bitmaskcalc on ancientbmc is too old to serve files from there (it has no far command): install a newer bitmaskcalc package there)
two: dmflags = 0: none (the file sets 8: a restart brings 8 back)"

# The connection killed mid-edit: before the far side has the whole new
# file (nothing written), and after it wrote it but before its answer came
# back (written whole). Either way the words say how to look.
far_file "$far/cut.cfg" 'set dmflags "0"\n'
for when in before after; do
    BITMASKCALC_SSH="/usr/bin/python3 $work/cut.py $when ssh -F $work/ssh_config" \
        failure "the connection killed $when the far side had the new file" \
        "the file there is either as it was or wholly changed, never half: \"bitmaskcalc explain gamebox:cut.cfg\" shows which" \
        edit gamebox:cut.cfg dunmerle --value 8
    [ "$when" = before ] && check "killed before the far side had it: the file as it was" "$(cat "$far/cut.cfg")" 'set dmflags "0"'
    grep -qF "was lost" err || fail "killed $when: the lost connection not said: $(cat err)"
done
BITMASKCALC_SSH="/usr/bin/python3 $work/cut.py read ssh -F $work/ssh_config" failure "the connection lost during a read" \
    "cannot read 'gamebox:server1.cfg': the connection to gamebox was lost" explain gamebox:server1.cfg
check "killed after the far side wrote it: written whole" "$(cat "$far/cut.cfg")" 'set dmflags "8"'

# A slow machine beside a fast one holds nothing back. The first server's
# answers are held until the second's machine is being reached, and that
# machine answers only once the first server's lines are out: a runner
# that waited on ssh could never finish.
cat >hold.py <<'EOF'
import os, socket, sys, time
server, marker = int(sys.argv[1]), sys.argv[2]
front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
front.bind(("127.0.0.1", 0))
print(front.getsockname()[1], flush=True)
back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
back.bind(("127.0.0.3", 0))
front.settimeout(60)
back.settimeout(0.2)
while True:
    data, client = front.recvfrom(65536)
    back.sendto(data, ("127.0.0.1", server))
    answers = []
    try:
        while True:
            answers.append(back.recv(65536))
    except socket.timeout:
        pass
    for _ in range(300):
        if os.path.exists(marker):
            break
        time.sleep(0.05)
    for answer in answers:
        front.sendto(answer, client)
EOF
timeout 120 /usr/bin/python3 hold.py "${port[1]}" "$work/slow-started" >hold.port &
pids+=($!)
for _ in $(seq 100); do [ -s hold.port ] && break; sleep 0.05; done
cat >slow-ssh <<EOF
#!/bin/bash
case "\$*" in *slowbox*)
    touch "$work/slow-started"
    for _ in \$(seq 300); do grep -q '^first: dmflags' "$work/slow.out" && break; sleep 0.05; done
    grep -q '^first: dmflags' "$work/slow.out" || echo "held back" >"$work/held";;
esac
exec ssh -F "$work/ssh_config" "\$@"
EOF
chmod 755 slow-ssh
far_file "$far/slow.cfg" 'set dmflags "8"\n'
cat >slow.toml <<EOF
[servers.first]
address = "127.0.0.1:$(cat hold.port)"

[servers.second]
address = "127.0.0.1:${port[2]}"
config = "slowbox:slow.cfg"
EOF
BITMASKCALC_SSH="$work/slow-ssh" timeout 60 "$program" status first,second --servers slow.toml >slow.out 2>slow.err
check "a slow machine beside a fast server (status)" "$?" 0
check "a slow machine held nothing back" "$(cat held 2>/dev/null)" ""
check "the slow machine's drift said" "$(grep '^second:' slow.out)" \
    "second: dmflags = 0: none (the file sets 8: a restart brings 8 back)"

# apply --persist, then a real server restarts from that file: the change survives.
oa_port=$(free_port)
oa_home=$far/oa
far_file "$oa_home/.openarena/baseoa/server.cfg" 'seta g_weaponDisable "0"\n'
start_oa() {
    HOME=$oa_home timeout 300 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port "$oa_port" \
        +set rconpassword pw +set sv_master1 "" +exec server.cfg +map oa_dm1 >>oa.log 2>&1 &
    oa=$!
    pids+=($oa)
    for _ in $(seq 120); do $peers ask "$oa_port" 127.0.0.99 getstatus >/dev/null 2>&1 && return; sleep 0.25; done
    fail "openarena-server did not start: $(tail -3 oa.log)"
}
start_oa
cat >oa.toml <<EOF
[servers.oa]
address = "127.0.0.1:$oa_port"
password-file = "pw"
config = "gamebox:oa/.openarena/baseoa/server.cfg"
EOF
run apply oa --servers oa.toml skerrin --tick Blaster --persist
check "apply --persist to a real server (status)" "$status" 0
check "apply --persist to a real server: its file" "$(cat "$oa_home/.openarena/baseoa/server.cfg")" 'seta g_weaponDisable "32"'
kill "$oa"
wait "$oa" 2>/dev/null
start_oa
check "the change survives the restart" "$($peers read "$oa_port" 127.0.0.43 pw g_weaponDisable)" 32
run status oa --servers oa.toml
check "after the restart, no drift" "$(grep g_weaponDisable out)" "oa: g_weaponDisable = 32: Blaster"
# edit HOST:PATH without a change: the picker on the far file's value, in
# a terminal of 80x24; Enter writes the boxes changed there, on the far side.
tmux_socket=$work/tmux.socket
tmux -S "$tmux_socket" new-session -d -x 80 -y 24 \
    "BITMASKCALC_SSH='$BITMASKCALC_SSH' '$program' edit gamebox:server1.cfg skerrin >'$work/picked.out'; echo \$? >'$work/picked.rc'"
for _ in $(seq 250); do tmux -S "$tmux_socket" capture-pane -p | grep -qF '[x] Blaster' && break; sleep 0.02; done
check "the picker opens on the far file's value" "$(tmux -S "$tmux_socket" capture-pane -p | grep -o 'set g_weaponDisable "[0-9]*"')" \
    'set g_weaponDisable "44"'
tmux -S "$tmux_socket" send-keys Space Enter
for _ in $(seq 250); do [ -s picked.rc ] && break; sleep 0.02; done
tmux -S "$tmux_socket" kill-server 2>/dev/null
check "the picker's edit of the far file (status)" "$(cat picked.rc)" 0
check "the picker's edit of the far file (output)" "$(cat picked.out)" "gamebox:server1.cfg:1: g_weaponDisable = 44 -> 46: +Stun Baton"
check "the picker's edit of the far file (bytes)" "$(head -1 "$far/server1.cfg")" 'set g_weaponDisable "46"'
finish
