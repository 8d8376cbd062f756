#!/usr/bin/env bash
# A server's turn among the programs of one machine, and a lost datagram of
# an original server's levels list: orders of events no transcript shows.
# Another bitmaskcalc is played by flock on the server's turn file, and it
# lets go only once it has seen what it waits for. While it holds one
# server's turn, a command's other servers are asked whole (and, with the
# held one named last, printed) and the held one is sent nothing; then it
# waits its turn, or gives up in its words. A server named by a name and by
# its address takes one turn. Through relays that each lose one datagram of
# the cvarlist answer, an original server's five levels are all shown.
#   turns_test.sh BITMASKCALC
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/common.sh"
scripts=$(dirname "$(realpath "$0")")
peers="/usr/bin/python3 $scripts/udp_peers.py"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work BITMASKCALC_RCON_PASSWORD=pw
umask 077
export LC_ALL=C
mkdir -p "$work/run/bitmaskcalc" "$work/config/bitmaskcalc"
cd "$work"

pids=()
trap 'kill "${pids[@]}" 2>/dev/null; cleanup' EXIT
declare -A port
server() {  # NAME DIALECT [VAR=VALUE...]: a scripted server, password pw, its requests in NAME.log
    local name=$1 dialect=$2
    shift 2
    port[$name]=$(free_port)
    timeout 300 /usr/bin/python3 "$scripts/dialect_server.py" "$dialect" "${port[$name]}" pw "$@" 2>"$name.log" &
    pids+=($!)
}
up() {  # NAME
    for _ in $(seq 200); do $peers ask "${port[$1]}" 127.0.0.99 getinfo >/dev/null 2>&1 && return; sleep 0.05; done
    fail "$1 did not start"
}
# The requests NAME was sent after the first SINCE, one a line, the
# password shown as PASSWORD and a status challenge as CHALLENGE.
requests() {  # NAME [SINCE]
    tail -n +"$((${2:-0} + 1))" "$1.log" | /usr/bin/python3 -c 'import ast, re, sys
for line in sys.stdin:
    try:
        data = ast.literal_eval(line)[4:]
    except (SyntaxError, ValueError):
        continue  # a line the server is still writing
    data = re.sub(rb"^(getstatus|getinfo) \S+", rb"\1 CHALLENGE", data.replace(b" pw ", b" PASSWORD "))
    print(data.decode("latin-1"))'
}
mark() { for name; do wc -l <"$name.log" >"$name.mark"; done; }
since_mark() { requests "$1" "$(cat "$1.mark")"; }
address() { echo "127.0.0.1:${port[$1]}"; }

# Another bitmaskcalc holding NAME's turn, from before the command starts
# until the condition holds (tried every 50 ms, 20 s at most). holder.state
# says "held" once it holds it, then what it found when the condition held:
# the requests NAME had been sent since its mark and the lines the command
# had printed of it. With $keep set, it holds on until that file exists.
hold() {  # NAME CONDITION...
    local name=$1
    shift
    : >holder.state
    (
        flock 9 || exit
        echo held >holder.state
        for _ in $(seq 400); do
            if "$@"; then
                echo "seen, $(since_mark "$name" | wc -l) requests to $name," \
                    "$(cat out err 2>/dev/null | grep -cF "$(address "$name")") lines of it" >holder.state
                for _ in $(seq 600); do [ -z "${keep:-}" ] || [ -e "$keep" ] && break; sleep 0.05; done
                exit
            fi
            sleep 0.05
        done
        echo "never seen" >holder.state
    ) 9<>"run/bitmaskcalc/server-127.0.0.1_3A${port[$name]}" &
    holder=$!
    for _ in $(seq 500); do [ "$(cat holder.state)" == held ] && return; sleep 0.02; done
    fail "the holder of $name's turn never took it"
}
# Conditions: each server named has been sent the whole of a status since
# its mark, as it was when asked alone; out holds exactly these files' lines.
asked_whole() {
    local server
    for server; do
        [ "$(since_mark "$server" | head -n "$(wc -l <"whole.$server")")" == "$(cat "whole.$server")" ] || return 1
    done
}
printed() { [ "$(cat out 2>/dev/null)" == "$(cat "$@")" ]; }
sent_set() {  # VALUE NAME...
    local value=$1 server
    shift
    for server; do since_mark "$server" | grep -qxF "rcon PASSWORD set dmflags \"$value\"" || return 1; done
}

for name in a b c; do server "$name" maintained-new; done
for name in a b c; do up "$name"; done
# Each server alone, its dialect learned by a first status: its lines and
# the requests of its whole status.
for name in a b c; do
    "$program" status "$(address "$name")" >/dev/null 2>&1
    mark "$name"
    "$program" status "$(address "$name")" >"alone.$name" 2>/dev/null || fail "status of $name alone"
    since_mark "$name" >"whole.$name"
done

# --- A turn held on one server stalls none of the others.

# The held server named first: the other two are asked whole while its turn
# is held, and it is sent nothing; once let go it is asked, and the lines
# come in the order given.
mark a b c
rm -f out err
hold a asked_whole b c
"$program" status "$(address a)" "$(address b)" "$(address c)" >out 2>err
status=$?
wait "$holder"
check "held first: b and c asked whole while a's turn is held, a sent nothing" "$(cat holder.state)" \
    "seen, 0 requests to a, 0 lines of it"
check "held first (status)" "$status" 0
check "held first: every line, in the order given, a's after its wait" "$(cat out)" "$(cat alone.a alone.b alone.c)"
check "held first (standard error)" "$(cat err)" "3 of 3 servers done"
check "held first: a asked whole once let go" "$(since_mark a)" "$(cat whole.a)"

# The held server named last: the other two are printed while its turn is held.
mark a b c
rm -f out err
hold a printed alone.b alone.c
"$program" status "$(address b)" "$(address c)" "$(address a)" >out 2>err
status=$?
wait "$holder"
check "held last: b's and c's lines printed while a's turn is held, a sent nothing" "$(cat holder.state)" \
    "seen, 0 requests to a, 0 lines of it"
check "held last (status)" "$status" 0
check "held last: every line, in the order given" "$(cat out)" "$(cat alone.b alone.c alone.a)"
check "held last (standard error)" "$(cat err)" "3 of 3 servers done"

# apply, the held server first and held all the time given: the other two
# are changed before it gives up, and it gives up in its words, sent nothing.
mark a b c
rm -f out err applied
keep=applied hold a sent_set 8 b c
("$program" apply --timeout 5 "$(address a),$(address b),$(address c)" dunmerle --value 8 >out 2>err
    echo $? >applied.status && touch applied) &
pids+=($!)
wait "$holder"
for _ in $(seq 200); do [ -e applied ] && break; sleep 0.05; done
check "apply held all the time: b and c sent the change before a gave up, a sent nothing" "$(cat holder.state)" \
    "seen, 0 requests to a, 0 lines of it"
check "apply held all the time (status)" "$(cat applied.status)" 2
check "apply held all the time: b's and c's changes" "$(cat out)" \
    "$(address b): dmflags = 0 -> 8: +No Fall Damage
$(address c): dmflags = 0 -> 8: +No Fall Damage"
check "apply held all the time: a gave up in its words" "$(cat err)" \
    "$(address a): another bitmaskcalc kept talking to this server all the time given
2 of 3 servers done; failed: $(address a) (another bitmaskcalc kept talking to this server all the time given)"
check "apply held all the time: nothing reached a" "$(since_mark a)" ""
check "apply held all the time: what the servers hold" \
    "$(for name in a b c; do ASK_SPACING=0 $peers read "${port[$name]}" 127.0.0.98 pw dmflags; done | tr '\n' ' ')" "0 8 8 "
for name in b c; do "$program" apply "$(address "$name")" dunmerle --value 0 >/dev/null 2>&1; done

# --- One server, however it is named, takes one turn.

cat >config/bitmaskcalc/servers.toml <<EOF
[servers.home]
address = "localhost:${port[a]}"
EOF
# While the turn the address takes is held, the command that names the
# server otherwise waits for it, sends nothing, and gives up in its words.
for spelling in "localhost:${port[a]}" "LocalHost:${port[a]}" home "[::ffff:127.0.0.1]:${port[a]}"; do
    mark a
    rm -f out err ended
    keep=ended hold a true
    "$program" status --timeout 1 "$spelling" >out 2>err
    status=$?
    touch ended
    wait "$holder"
    check "$spelling while 127.0.0.1:PORT's turn is held (status)" "$status" 2
    check "$spelling while 127.0.0.1:PORT's turn is held: its words" "$(cat out err)" \
        "$spelling: another bitmaskcalc kept talking to this server all the time given"
    check "$spelling while 127.0.0.1:PORT's turn is held: nothing sent" "$(since_mark a)" ""
done
# Named both ways in one command: each spelling asked once, its lines under
# its own spelling, one whole exchange after the other, never both at once.
for both in "localhost:${port[a]} $(address a)" "home $(address a)" "$(address a) home"; do
    read -r first second <<<"$both"
    mark a
    "$program" status "$first" "$second" >out 2>err
    status=$?
    check "$both in one command (status)" "$status" 0
    check "$both in one command: each one's lines" "$(cat out)" \
        "$(sed "s/^$(address a):/$first:/" alone.a; sed "s/^$(address a):/$second:/" alone.a)"
    check "$both in one command (standard error)" "$(cat err)" "2 of 2 servers done"
    check "$both in one command: asked whole twice, one after the other" "$(since_mark a)" "$(cat whole.a whole.a)"
done

# --- A lost datagram of an original server's levels list.

# The answer to cvarlist vk_adminControl* on the originals, a datagram each:
# 7 flag columns and then the row, for each of the five levels (1-40), an
# empty line (41), the count of variables (42) and of indexes (43), and the
# empty print that ends every answer (44). Each case loses one of them.
# What makes good the loss: the level whose row was lost read by itself
# (the only request of a kind a status without loss does not send: a
# request the server's pace dropped is sent again, which is no new kind),
# or the list asked again where its end was lost.
cases="1:
8:rcon PASSWORD vk_adminControl1
24:rcon PASSWORD vk_adminControl3
40:rcon PASSWORD vk_adminControl5
41:
42:
43:
44:"
levels=(vk_adminControl1=1 vk_adminControl2=2 vk_adminControl3=4 vk_adminControl4=8 vk_adminControl5=16)
declare -A relay
for dialect in original-new original-old; do
    while IFS=: read -r lost _; do
        server "$dialect-$lost" "$dialect" "${levels[@]}"
        $peers relay "${port[$dialect-$lost]}" "droplist:$lost" >"relay-$dialect-$lost.port" &
        pids+=($!)
    done <<<"$cases"
done
direct=() through=()
for dialect in original-new original-old; do
    while IFS=: read -r lost _; do
        name=$dialect-$lost
        up "$name"
        for _ in $(seq 100); do [ -s "relay-$name.port" ] && break; sleep 0.05; done
        relay[$name]=127.0.0.1:$(cat "relay-$name.port")
        direct+=("$(address "$name")") through+=("${relay[$name]}")
    done <<<"$cases"
done
for name in "${!relay[@]}"; do mark "$name"; done
"$program" status --timeout 30 "${direct[@]}" >direct.out 2>direct.err
check "every original server without loss (status)" "$?" 0
# The originals take one console command each 500 ms, from anyone.
sleep 0.6
for name in "${!relay[@]}"; do since_mark "$name" >"unlost.$name"; mark "$name"; done
"$program" status --timeout 30 "${through[@]}" >through.out 2>through.err
check "one datagram of each levels list lost (status)" "$?" 0
check "one datagram of each levels list lost (standard error)" "$(cat through.err)" \
    "${#through[@]} of ${#through[@]} servers done"
for dialect in original-new original-old; do
    while IFS=: read -r lost extra; do
        name=$dialect-$lost
        lines=$(grep "^$(address "$name"): " direct.out | sed "s/^[^ ]* //")
        check "$dialect without loss: the five levels" "$(grep -c '^vk_adminControl[1-5] = ' <<<"$lines")" 5
        check "$dialect, datagram $lost of the levels list lost: every line as without loss" \
            "$(grep "^${relay[$name]}: " through.out | sed "s/^[^ ]* //")" "$lines"
        check "$dialect, datagram $lost of the levels list lost: the requests of a new kind" \
            "$(comm -13 <(sort -u "unlost.$name") <(since_mark "$name" | sort -u))" "$extra"
        [ "$lost" = 44 ] && check "$dialect, the end of the levels list lost: the list asked again" \
            "$(since_mark "$name" | grep -c cvarlist | awk '{ print ($1 > 1 ? "again" : "once") }')" again
    done <<<"$cases"
done

finish
