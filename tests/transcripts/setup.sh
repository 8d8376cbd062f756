# Sourced by every transcript (tests/transcripts/*.t, run by cram3 in a
# scratch folder of its own): bitmaskcalc on PATH, scripted servers on
# loopback, and the helpers that show what a command did.
#
#   bitmaskcalc ARGS...     the program; its standard output as it is, then
#                           its standard error with each line after "! ",
#                           then cram's [N] for a status other than 0
#   server NAME DIALECT PASSWORD [VAR=VALUE...]
#                           a scripted server (dialect_server.py); $NAME
#                           holds its port, and every port in what a
#                           command prints reads $NAME
#   silent NAME             a port where nothing answers, as $NAME
#   holds NAME VARIABLE     what the server holds, read by the test's own
#                           exchange (VALUE, or VALUE>LATCHED)
#   sent NAME               the requests NAME was sent since the last call,
#                           one a line, the password shown as PASSWORD and
#                           a status request's challenge as CHALLENGE
#   bytes FILE              a file's mode and bytes, control characters shown
#
# Servers end with the transcript (and by themselves after a few minutes).
# BITMASKCALC names the program under test, BITMASKCALC_COMPLETION its bash
# completion; the folder of scripts is
# tests/scripts beside this one.
# Debian's cram runs each transcript in a scratch folder of its own but
# names it nowhere: $TESTTMP is that folder, for the helpers and for the
# programs a transcript starts.
export TESTTMP="${TESTTMP:-$PWD}"
transcripts_dir=$(dirname "${BASH_SOURCE[0]}")
scripts_dir=$(cd "$transcripts_dir/../scripts" && pwd)
peers_py="/usr/bin/python3 $scripts_dir/udp_peers.py"
mkdir -p "$TESTTMP/.bin" "$TESTTMP/.servers"
ln -sf "$BITMASKCALC" "$TESTTMP/.bin/bitmaskcalc"
export PATH="$TESTTMP/.bin:$PATH"
# The user's world, empty: no servers file, no password, a runtime folder
# of the user's own for the servers' turns, and words in C.
unset BITMASKCALC_RCON_PASSWORD BITMASKCALC_SSH BITMASKCALC_SERVERS NO_COLOR
export XDG_CONFIG_HOME="$TESTTMP/.config" XDG_RUNTIME_DIR="$TESTTMP/.run" HOME="$TESTTMP" LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/bitmaskcalc"
transcript_pids=()
declare -A transcript_ports
trap 'kill "${transcript_pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT

free_udp_port() {
    /usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

server() {  # NAME DIALECT PASSWORD [VAR=VALUE...]
    local name=$1 dialect=$2 password=$3 port
    shift 3
    port=$(free_udp_port)
    timeout 300 /usr/bin/python3 "$scripts_dir/dialect_server.py" "$dialect" "$port" "$password" "$@" \
        2>"$TESTTMP/.servers/$name.log" &
    transcript_pids+=($!)
    transcript_ports[$name]=$port
    printf -v "$name" %s "$port"
    echo 0 >"$TESTTMP/.servers/$name.seen"
    echo "$password" >"$TESTTMP/.servers/$name.password"
    local pid=$!
    for _ in $(seq 100); do
        $peers_py ask "$port" 127.0.0.99 getinfo >/dev/null 2>&1 && { sent "$name" >/dev/null; return 0; }
        # A server that ended (a bad argument) is said at once, not waited for.
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "server $name did not start: $(tail -3 "$TESTTMP/.servers/$name.log")"
    return 1
}

silent() {  # NAME
    local port
    port=$(free_udp_port)
    transcript_ports[$1]=$port
    printf -v "$1" %s "$port"
}

# Ports to their names, longest first so that no port is read inside another.
shown() {
    local script="" name dir
    for name in "${!transcript_ports[@]}"; do
        script+="s/\\b${transcript_ports[$name]}\\b/\$$name/g;"
    done
    dir=$(printf %s "$TESTTMP" | sed 's/[][\.*^$/]/\\&/g')
    sed -e "${script}s/$dir/\$TESTTMP/g"
}

bitmaskcalc() {
    local status
    command bitmaskcalc "$@" >"$TESTTMP/.out" 2>"$TESTTMP/.err" </dev/null
    status=$?
    shown <"$TESTTMP/.out"
    shown <"$TESTTMP/.err" | sed 's/^/! /'
    return $status
}

holds() {  # NAME VARIABLE
    $peers_py read "${transcript_ports[$1]}" 127.0.0.98 "$(cat "$TESTTMP/.servers/$1.password")" "$2"
}

sent() {  # NAME
    local log=$TESTTMP/.servers/$1.log seen=$TESTTMP/.servers/$1.seen total
    total=$(wc -l <"$log")
    tail -n +"$(($(cat "$seen") + 1))" "$log" | head -n "$((total - $(cat "$seen")))" |
        /usr/bin/python3 -c 'import ast, re, sys
password = sys.argv[1].encode()
for line in sys.stdin:
    data = ast.literal_eval(line)
    if data.startswith(b"\xff\xff\xff\xff"):
        data = data[4:]
    if password:
        data = data.replace(b" " + password + b" ", b" PASSWORD ")
    # The challenge is random: its place shown, not its digits.
    data = re.sub(rb"^(getstatus|getinfo) \S+", rb"\1 CHALLENGE", data)
    print(data.decode("latin-1").replace("\n", "\\n"))' "$(cat "$TESTTMP/.servers/$1.password")"
    echo "$total" >"$seen"
}

bytes() {  # FILE: its mode, then its lines with $ at each end, ^M for a CR, ^I for a tab
    stat -c '%A' "$1"
    cat -A "$1"
}
