#!/usr/bin/env bash
# Starts each installed program under a real Wayland compositor (headless
# weston) and reads the app id it announces from the protocol: it must be
# the id of the program's own installed desktop entry, which is how Wayland
# shells match a window to its name and icon.
set -uo pipefail
build=$1
source "$(dirname "$0")/common.sh"

cmake --install "$build" --prefix "$work/root" >/dev/null || { echo "FAIL: install"; exit 1; }
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=wayland-calculators --idle-time=0 >"$work/weston.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-calculators" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/wayland-calculators" ] || { cat "$work/weston.log"; echo "FAIL: weston did not start"; exit 1; }

for entry in "$work"/root/share/applications/*.desktop; do
    # Game servers runs bitmaskcalc serve in a terminal: no window of ours.
    grep -q '^Terminal=true$' "$entry" && continue
    program=$(sed -n 's/^Exec=//p' "$entry")
    id=$(basename "$entry" .desktop)
    WAYLAND_DISPLAY=wayland-calculators QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
        "$work/root/bin/$program" >/dev/null 2>"$work/$program.protocol" &
    pid=$!
    announced=""
    for _ in $(seq 100); do
        announced=$(grep -o 'set_app_id("[^"]*")' "$work/$program.protocol" | head -1 | sed 's/set_app_id("\(.*\)")/\1/')
        [ -n "$announced" ] && break
        sleep 0.1
    done
    kill "$pid"; wait "$pid" 2>/dev/null; pid=""
    check "$program announces its desktop entry" "$announced" "$id"
done
[ -n "${id:-}" ] || fail "no desktop entries installed"

finish
