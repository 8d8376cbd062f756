# Shared by the whole-program test scripts: a scratch folder, failure
# counting, and a private X server. Source it; call finish last.
work=$(mktemp -d)
failures=0
pid=""
xvfb=""
server=""  # any other server a script starts (weston): ended on exit too

cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A UDP port on loopback that nothing holds just now.
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', expected '$3'"; fi; }
finish() {
    echo "$failures failures"
    [ "$failures" -eq 0 ]
}

# Prints the id of the window with exactly this title once it exists
# (nothing after 30 s: a loaded machine may take that long).
wait_for_window() { timeout 30 xdotool search --sync --limit 1 --name "^$1\$"; }

# An Xvfb of our own on a free display, with no window manager.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
}
