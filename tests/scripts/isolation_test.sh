#!/usr/bin/env bash
# Runs each program under strace through a few user actions and fails if it
# opens a file for writing (the font library's cache aside), creates an
# inet/inet6 socket, or touches a settings file of its own.
set -uo pipefail
programs_dir=$1
source "$(dirname "$0")/common.sh"
start_xvfb

while IFS='|' read -r name title box all reset output; do
    home="$work/home-$name"
    mkdir -p "$home"
    # A session bus of its own: without one, Qt may autolaunch a bus daemon
    # (where dbus-launch exists), which strace would follow and wait for.
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" dbus-run-session -- \
        strace -f -qq --seccomp-bpf -e trace=open,openat,openat2,creat,socket -o "$work/$name.trace" \
        "$programs_dir/$name" >/dev/null 2>&1 &
    pid=$!
    wid=$(wait_for_window "$title")
    [ -z "$wid" ] && { fail "$name: no window"; continue; }
    for point in $box $all $reset $box $output; do
        xdotool mousemove --window "$wid" ${point/,/ } click 1
        sleep 0.2
    done
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    # strace waits for the program it started: end the program, not strace;
    # then strace, and with it the session, end by themselves.
    pkill -P "$(pgrep -P "$pid" -x strace)"; wait "$pid" 2>/dev/null; pid=""

    trace="$work/$name.trace"
    writes=$(grep -E '(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|creat\(' "$trace" |
        grep -vE '"/dev/null"|/fontconfig/' || true)
    sockets=$(grep -E 'socket\(AF_INET6?,' "$trace" || true)
    settings=$(grep -iE '(open|openat|openat2)\(.*"[^"]*(tolvane|skerrin|pallowen|dunmerle|bitmaskcalc)[^"]*\.(conf|ini|json|xml)"' "$trace" || true)
    left=$(cd "$home" && find . -type f ! -path '*/fontconfig/*')
    [ -z "$writes" ] || fail "$name opens files for writing: $writes"
    [ -z "$sockets" ] || fail "$name creates network sockets: $sockets"
    [ -z "$settings" ] || fail "$name opens settings: $settings"
    [ -z "$left" ] || fail "$name left files: $left"
    [ "$(grep -c . "$trace")" -gt 50 ] || fail "$name: the trace is empty"
    echo "ok: $name ($(grep -c . "$trace") calls traced)"
done <<'TABLE'
tolvane|Vornak - Tolvane|230,136|398,208|334,208|200,273
skerrin|Skerrin|14,120|398,168|334,168|200,201
pallowen|Pallowen|14,88|398,152|334,152|200,185
dunmerle|Dunmerle|14,88|398,144|334,144|200,177
TABLE

finish
