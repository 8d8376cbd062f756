#!/usr/bin/env bash
# The picker over a real SSH connection: Debian's sshd on a loopback port
# with a key made here, driven by ssh -tt from tmux, on a file and on a
# real game server (Debian's openarena-server). A connection that drops
# mid-pick leaves the file and the server as they were, and no picker behind.
#   picker_ssh_test.sh BITMASKCALC
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/common.sh"
peers="/usr/bin/python3 $(dirname "$(realpath "$0")")/udp_peers.py"
cd "$work"
free_port() {
    /usr/bin/python3 -c "import socket; s = socket.socket(socket.AF_INET, socket.$1); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"
}

# The game server, with a remote console password given to bitmaskcalc in a file only.
password=ssh-test-password
printf '%s\n' "$password" >password
chmod 600 password
server_port=$(free_port SOCK_DGRAM)
mkdir home
HOME=$work/home timeout 600 /usr/games/openarena-server +set dedicated 1 +set net_ip 127.0.0.1 +set net_port "$server_port" \
    +set rconpassword "$password" +set sv_master1 "" +set g_weaponDisable 0 +map oa_dm1 >server.log 2>&1 &
server=$!
source_host=100
held() {
    source_host=$((source_host + 1))
    $peers ask "$server_port" "127.0.0.$source_host" "rcon $password $1" | sed -n 's/^"[^"]*" is:"\([0-9]*\)^7".*/\1/p'
}
for _ in $(seq 120); do $peers ask "$server_port" 127.0.0.99 getstatus >/dev/null 2>&1 && break; sleep 0.5; done

# sshd of the test's own: host key, the user's key, nothing else allowed.
ssh-keygen -q -t ed25519 -N '' -f host_key
ssh-keygen -q -t ed25519 -N '' -f user_key
cp user_key.pub authorized_keys
ssh_port=$(free_port SOCK_STREAM)
cat >sshd_config <<EOF
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
EOF
[ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f sshd_config 2>sshd.log &
sshd=$!
tmux_servers=0
tmux_socket=$work/tmux-0.socket
tmux() { command tmux -u -S "$tmux_socket" "$@"; }
trap 'tmux kill-server 2>/dev/null; kill "$server" "$sshd" 2>/dev/null; cleanup' EXIT
for _ in $(seq 100); do grep -q "listening" sshd.log 2>/dev/null && break; sleep 0.1; done

# over_ssh COMMAND: the command on the far side of ssh -tt, in a tmux pane
# of 80x24; its status in rc there.
over_ssh() {
    rm -f rc out
    tmux kill-server 2>/dev/null
    # A server of its own each time: one still going away refuses new sessions.
    tmux_servers=$((tmux_servers + 1))
    tmux_socket=$work/tmux-$tmux_servers.socket
    tmux new-session -d -x 80 -y 24 "exec ssh -tt -F /dev/null -i $work/user_key -p $ssh_port -o StrictHostKeyChecking=no \
        -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR 127.0.0.1 'cd $work && $1; echo \$? > rc'"
}
screen() { tmux capture-pane -p; }
wait_screen() {
    for _ in $(seq 250); do screen | grep -qF -- "$1" && return 0; sleep 0.02; done
    fail "never shown: $1"; screen
}
wait_rc() { for _ in $(seq 250); do [ -s rc ] && break; sleep 0.02; done; cat rc 2>/dev/null; }

# pick: the line on standard output, on the far side.
over_ssh "$program pick skerrin > out"
wait_screen "set g_weaponDisable"
tmux send-keys Space Tab Space
wait_screen 'set g_weaponDisable "6"'
tmux send-keys Enter
check "pick over ssh (status)" "$(wait_rc)" 0
check "pick over ssh (line)" "$(cat out)" 'set g_weaponDisable "6"'

# edit FILE NAME: the picker on the file's value, the change written.
printf 'set g_weaponDisable "40"\n' >server.cfg
over_ssh "$program edit server.cfg skerrin"
wait_screen '[x] Blaster'
tmux send-keys Space
wait_screen 'set g_weaponDisable "42"'
tmux send-keys Enter
check "edit over ssh (status)" "$(wait_rc)" 0
check "edit over ssh (file)" "$(cat server.cfg)" 'set g_weaponDisable "42"'

# apply SERVER NAME: the picker on the live value; another admin's box set
# meanwhile stays, the user's lands.
$peers ask "$server_port" 127.0.0.98 "rcon $password set g_weaponDisable \"32\"" >/dev/null
over_ssh "$program apply --password-file password 127.0.0.1:$server_port skerrin > out"
wait_screen '[x] Blaster'
# Another admin's apply from this machine while the picker is open: the
# picker holds no turn, so it goes through at once.
env -u XDG_RUNTIME_DIR "$program" apply --password-file password --timeout 3 "127.0.0.1:$server_port" skerrin --tick saber \
    >other.out 2>&1
check "another apply while the picker is open" "$(cat other.out)" "127.0.0.1:$server_port: g_weaponDisable = 32 -> 40: +Saber"
tmux send-keys Space
wait_screen 'set g_weaponDisable "34"'
tmux send-keys Enter
check "apply over ssh (status)" "$(wait_rc)" 0
check "apply over ssh (output)" "$(cat out)" "127.0.0.1:$server_port: g_weaponDisable = 40 -> 42: +Stun Baton"
check "apply over ssh: the other admin's box kept, the user's landed" "$(held g_weaponDisable)" 42

# The connection drops mid-pick (the ssh client killed): nothing written,
# nothing sent, and no picker left running.
for command in "edit server.cfg skerrin" "apply --password-file password 127.0.0.1:$server_port skerrin"; do
    over_ssh "$program $command"
    wait_screen '[x] Blaster'
    tmux send-keys a
    wait_screen '[x] Turret'
    kill -9 "$(tmux display-message -p '#{pane_pid}')"
    for _ in $(seq 100); do pgrep -f "$program $command" >/dev/null || break; sleep 0.05; done
    check "${command%% *}: the connection dropped: no picker left running" "$(pgrep -f "$program $command")" ""
    check "${command%% *}: the connection dropped: the file as it was" "$(cat server.cfg)" 'set g_weaponDisable "42"'
    check "${command%% *}: the connection dropped: the server as it was" "$(held g_weaponDisable)" 42
done
finish
