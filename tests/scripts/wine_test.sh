#!/usr/bin/env bash
# The Windows programs as Windows users get them, under Wine on Xvfb in a
# private prefix: the same real-click and clipboard test as the Linux
# windows, the companion's command tests, the installer (silent install and
# uninstall), and one window at 144 dpi. Builds them first (scripts/build-windows).
#   wine_test.sh SOURCE_DIR PRINT_LAYOUT   (the tool that prints where the boxes stand)
set -uo pipefail
source_dir=$(realpath "$1")
print_layout=$2
source "$(dirname "$0")/common.sh"
scripts=$(dirname "$(realpath "$0")")

"$source_dir/scripts/build-windows" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; echo "FAIL: the Windows build"; exit 1; }
build="$source_dir/build/windows"
release=$(ls "$build"/release/*-setup.exe)

# A fresh prefix of our own: Wine copies the machine's fonts into it once.
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wineserver -k 2>/dev/null
rm -rf "$WINEPREFIX"
start_xvfb
wineboot -i >/dev/null 2>&1
wineserver -w
# One Wine server for the whole test: left to itself it ends a few seconds
# after its last program, and a program starting just then loses it.
wineserver -p
trap 'wineserver -k 2>/dev/null; cleanup' EXIT

for exe in "$build"/calculators/*.exe "$build/cli/bitmaskcalc.exe"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: //p' | sort -u | tr '\n' ' ')
    grep -qviE '^(kernel32|user32|gdi32|comctl32|msvcrt|ws2_32|mswsock|advapi32|shell32)\.dll$' <(tr ' ' '\n' <<<"$imports" | sed '/^$/d') &&
        fail "$(basename "$exe") imports more than Windows' own libraries: $imports" ||
        echo "ok: $(basename "$exe") imports $imports"
done

# Each program behind a name, as the Linux tests start them.
mkdir "$work/programs"
for exe in "$build"/calculators/*.exe "$build/cli/bitmaskcalc.exe"; do
    printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$exe" >"$work/programs/$(basename "$exe" .exe)"
    chmod +x "$work/programs/$(basename "$exe" .exe)"
done
bash "$scripts/real_window_test.sh" "$work/programs" || fail "the real-window test of the Windows programs"
ON_WINDOWS=1 bash "$scripts/companion_test.sh" "$work/programs/bitmaskcalc" "$source_dir/tests/fixtures" ||
    fail "the companion's tests of bitmaskcalc.exe"

# The picker is for servers' terminals: on Windows the windows do it, and it says so.
wine "$build/cli/bitmaskcalc.exe" pick skerrin >"$work/pick.out" 2>"$work/pick.err" </dev/null
check "bitmaskcalc.exe pick (status)" "$?" 2
grep -q "skerrin.exe" "$work/pick.err" && echo "ok: bitmaskcalc.exe pick names the windows" || fail "$(cat "$work/pick.err")"

# The remote console through Winsock: two scripted servers of other dialects
# and an address where nothing answers, all in one command; a change read back.
new_port=$(free_port)
old_port=$(free_port)
timeout 120 /usr/bin/python3 "$scripts/dialect_server.py" maintained-new "$new_port" wine-test 2>/dev/null &
servers=($!)
timeout 120 /usr/bin/python3 "$scripts/dialect_server.py" original-new "$old_port" wine-test 2>/dev/null &
servers+=($!)
sleep 1
BITMASKCALC_RCON_PASSWORD=wine-test wine "$build/cli/bitmaskcalc.exe" apply "127.0.0.1:$new_port,127.0.0.1:$old_port" \
    dunmerle --tick "no fall damage" >"$work/apply.out" 2>"$work/apply.err"
check "bitmaskcalc.exe apply to two servers (status)" "$?" 0
check "bitmaskcalc.exe apply to two servers (output)" "$(tr -d '\r' <"$work/apply.out")" \
    "127.0.0.1:$new_port: dmflags = 0 -> 8: +No Fall Damage
127.0.0.1:$old_port: dmflags = 0 -> 8: +No Fall Damage"
BITMASKCALC_RCON_PASSWORD=wine-test wine "$build/cli/bitmaskcalc.exe" status --timeout 3 "127.0.0.1:$new_port" \
    "127.0.0.1:$old_port" 127.0.0.1:9 >"$work/status.out" 2>"$work/status.err"
check "bitmaskcalc.exe status with a dead address (status)" "$?" 2
check "bitmaskcalc.exe status: each server's dmflags" "$(tr -d '\r' <"$work/status.out" | grep dmflags)" \
    "127.0.0.1:$new_port: dmflags = 8: No Fall Damage
127.0.0.1:$old_port: dmflags = 8: No Fall Damage"
grep -q "2 of 3 servers done; failed: 127.0.0.1:9 (no answer" "$work/status.err" &&
    echo "ok: bitmaskcalc.exe status: the dead address said" || fail "$(cat "$work/status.err")"

# The servers page from bitmaskcalc.exe: it starts, answers with the token
# alone, and streams a server's status read over Winsock.
printf '[servers.new]\naddress = "127.0.0.1:%s"\n' "$new_port" >"$work/page.toml"
(cd "$work" && BITMASKCALC_RCON_PASSWORD=wine-test exec wine "$build/cli/bitmaskcalc.exe" serve --servers page.toml \
    --listen 127.0.0.1:0) >"$work/serve.out" 2>"$work/serve.err" &
serve_pid=$!
for _ in $(seq 120); do [ -s "$work/serve.out" ] && break; sleep 0.5; done
page=$(tr -d '\r' <"$work/serve.out" | sed -n 's/^bitmaskcalc serve: //p')
origin=${page%/?token=*}
check "bitmaskcalc.exe serve: without the token" "$(curl -s -o /dev/null -w '%{http_code}' "$origin/api/v1/servers")" 403
curl -sN "$origin/api/v1/status?token=${page#*token=}" >"$work/serve.events"
grep -qF '"dmflags"' "$work/serve.events" && grep -qF '"summary":"1 of 1 servers done"' "$work/serve.events" &&
    echo "ok: bitmaskcalc.exe serve: a server's status streamed" || fail "serve: $(cat "$work/serve.events" "$work/serve.err")"
token=${page#*token=}
curl -sN -H "Cookie: bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" \
    -d '{"servers":"new","calculator":"dunmerle","tick":["Fixed FOV"]}' "$origin/api/v1/apply" >"$work/serve.apply"
grep -qF '"out":["new: dmflags = 8 -> 24: +Fixed FOV"]' "$work/serve.apply" &&
    echo "ok: bitmaskcalc.exe serve: a box applied from the page, its line" || fail "serve apply: $(cat "$work/serve.apply")"
check "bitmaskcalc.exe serve: what the server holds after the page's apply" \
    "$(/usr/bin/python3 "$scripts/udp_peers.py" read "$new_port" 127.0.0.1 wine-test dmflags)" 24
# And back, for the checks below.
curl -sN -H "Cookie: bitmaskcalc_token=$token" -H "Origin: $origin" -H "Content-Type: application/json" \
    -d '{"servers":"new","calculator":"dunmerle","untick":["Fixed FOV"]}' "$origin/api/v1/apply" >"$work/serve.apply"
grep -qF '"out":["new: dmflags = 24 -> 8: -Fixed FOV"]' "$work/serve.apply" &&
    echo "ok: bitmaskcalc.exe serve: a box unticked from the page" || fail "serve apply: $(cat "$work/serve.apply")"
kill "$serve_pid" 2>/dev/null; wait "$serve_pid" 2>/dev/null

# Who may read a file that holds a password, judged from its access list as
# Windows' OpenSSH judges a key: first on lists built by the test, then on a
# real file, whose list Wine makes from its mode (644: Everyone may read).
wine "$build/fleet/access-list-test.exe" | tr -d '\r' | sed '$d' | sed 's/^ok: /ok: the access list: /'
[ "${PIPESTATUS[0]}" = 0 ] || fail "access-list-test.exe"
printf '[passwords]\nfleet = "wine-test"\n\n[servers.new]\naddress = "127.0.0.1:%s"\npassword = "fleet"\n' "$new_port" \
    >"$work/servers.toml"
printf '[servers.new]\naddress = "127.0.0.1:%s"\npassword-file = "pw"\n' "$new_port" >"$work/by-file.toml"
printf 'wine-test\n' >"$work/pw"
chmod 644 "$work/servers.toml" "$work/pw"
(cd "$work" && wine "$build/cli/bitmaskcalc.exe" status --servers servers.toml new) >"$work/shared.out" 2>"$work/shared.err"
check "bitmaskcalc.exe: a servers file with a password that Everyone may read (status)" "$?" 2
grep -qF 'the file holds passwords and others (Everyone) may read it: icacls "servers.toml" /inheritance:r /grant:r "%USERNAME%:F" /remove "Everyone"' \
    "$work/shared.err" && echo "ok: bitmaskcalc.exe: the servers file refused, saying who may read it" || fail "$(cat "$work/shared.err")"
chmod 600 "$work/servers.toml"
(cd "$work" && wine "$build/cli/bitmaskcalc.exe" status --servers servers.toml new) >"$work/own.out" 2>"$work/own.err"
check "bitmaskcalc.exe: the user's own servers file taken" "$(tr -d '\r' <"$work/own.out" | grep dmflags)" "new: dmflags = 8: No Fall Damage"
(cd "$work" && wine "$build/cli/bitmaskcalc.exe" status --servers by-file.toml new) >"$work/pw.out" 2>"$work/pw.err"
check "bitmaskcalc.exe: a password file Everyone may read (status)" "$?" 2
grep -qF "the password file 'pw' may be read by others (Everyone)" "$work/pw.err" &&
    echo "ok: bitmaskcalc.exe: the password file refused, naming it" || fail "$(cat "$work/pw.err")"
kill "${servers[@]}" 2>/dev/null

# HOST:PATH from a Windows desk. ssh.exe is found as Windows finds a
# program (beside bitmaskcalc.exe first): here a stand-in that records the
# words it gets and runs the far side, under Wine too. None of those words
# is the path; a path with blanks and the shells' own characters reaches
# the far side whole, through the messages.
mkdir -p "$work/desk"
cp "$build/cli/bitmaskcalc.exe" "$work/desk/"
cp "$build/fleet/ssh-standin.exe" "$work/desk/ssh.exe"
odd="it's odd; \$(x) & %PATH% ^ \`y\`"
mkdir -p "$WINEPREFIX/drive_c/srv/$odd"
printf 'set g_weaponDisable "8"\r\n' >"$WINEPREFIX/drive_c/srv/$odd/server.cfg"
far_name="gamebox:C:\\srv\\$odd\\server.cfg"
(unset BITMASKCALC_SSH; STANDIN_ARGV="$(winepath -w "$work/argv.txt")" STANDIN_FAR="$(winepath -w "$build/cli/bitmaskcalc.exe")" \
    wine "$work/desk/bitmaskcalc.exe" edit "$far_name" skerrin --tick Blaster) >"$work/far.out" 2>"$work/far.err"
check "bitmaskcalc.exe edit HOST:PATH (status)" "$?" 0
check "bitmaskcalc.exe edit HOST:PATH (output)" "$(tr -d '\r' <"$work/far.out")" "$far_name:1: g_weaponDisable = 8 -> 40: +Blaster"
check "bitmaskcalc.exe edit HOST:PATH: the far file" "$(od -c "$WINEPREFIX/drive_c/srv/$odd/server.cfg")" \
    "$(printf 'set g_weaponDisable "40"\r\n' | od -c)"
check "bitmaskcalc.exe edit HOST:PATH: the words ssh.exe got" "$(tr '\n' '|' <"$work/argv.txt")" \
    "ssh|-o|BatchMode=yes|-o|ConnectTimeout=20|-o|ServerAliveInterval=10|-o|ServerAliveCountMax=3|-T|--|gamebox|bitmaskcalc far 1|"
rm -f "$work/desk/ssh.exe"
(cd "$work" && wine "$work/desk/bitmaskcalc.exe" explain "$far_name") >"$work/far.out" 2>"$work/far.err"
check "bitmaskcalc.exe without ssh.exe (status)" "$?" 2
grep -qF "no ssh here to reach gamebox: install OpenSSH's client (on Windows, the optional feature \"OpenSSH Client\")" \
    "$work/far.err" && echo "ok: bitmaskcalc.exe without ssh.exe: said" || fail "$(cat "$work/far.err")"

# every_box NAME TITLE DPI LINE: a click on every box (and level option) at
# its right end, 3 px inside, must tick it: the copied line then is LINE. No
# caption may be cut: the last pixel column of each box holds no text (the
# one before, where a box shares its last column with the next box's first).
every_box() {
    local name=$1 title=$2 dpi=$3 line=$4 box left top width height
    "$work/programs/$name" >/dev/null 2>&1 &
    pid=$!
    wid=$(wait_for_window "$title")
    sleep 0.5
    "$print_layout" "$dpi" | grep "^$name " >"$work/layout"
    while read -r _ box left top width height; do
        [[ $box == Check* ]] && xdotool mousemove --window "$wid" $((left + width - 3)) $((top + height / 2)) click 1
    done <"$work/layout"
    sleep 0.3
    import -window "$wid" "$work/boxes.png"
    while read -r _ box left top width height; do
        [[ $box == Text1 ]] && continue
        x=$((left + width - 1))
        awk -v x="$x" -v top="$top" -v bottom=$((top + height)) \
            '$3 == x && $4 < bottom && $4 + $6 > top {found = 1} END {exit !found}' "$work/layout" && x=$((x - 1))
        text=$(convert "$work/boxes.png" -crop "1x$((height - 2))+$x+$((top + 1))" txt:- | grep -c '#FFFFFF')
        [ "$text" -eq 0 ] || fail "$name at $dpi dpi: the caption of $box is cut"
    done <"$work/layout"
    read -r _ _ left top width height < <(grep " Text1 " "$work/layout")
    xdotool mousemove --window "$wid" $((left + width / 2)) $((top + height / 2)) click 1
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    check "$name at $dpi dpi: every box clicked at its right end" "$(xclip -o -selection clipboard 2>/dev/null)" "$line"
    kill "$pid"; wait "$pid" 2>/dev/null; pid=""
}
echo "== every box"
every_box tolvane "Vornak - Tolvane" 96 'set vk_adminControl1 "2147483647"'
every_box skerrin Skerrin 96 'set g_weaponDisable "524286"'
every_box pallowen Pallowen 96 'set g_forcePowerDisable "262143"'
every_box dunmerle Dunmerle 96 'set dmflags "8056"'

echo "== edit on Windows"
# A file name in UTF-8, CRLF line ends, and the file replaced through Windows' own calls.
edited="$work/sérver.cfg"
printf 'seta g_weaponDisable "48" // x\r\nset dmflags 8\r\n' >"$edited"
check "edit: what it says" "$("$work/programs/bitmaskcalc" edit "$edited" skerrin --tick "stun baton" --untick blaster)" \
    "$edited:1: g_weaponDisable = 48 -> 18: +Stun Baton, -Blaster"
printf 'seta g_weaponDisable "18" // x\r\nset dmflags 8\r\n' >"$work/expected.cfg"
cmp -s "$edited" "$work/expected.cfg" && echo "ok: edit: only the value changed" || fail "edit: $(od -c "$edited" | head -3)"
check "edit: nothing left beside it" "$(ls -A "$work" | grep -ci 'bitmaskcalc-')" "0"
# Two edits at once, each ticking its own box: both land, or the later one
# stops with status 2 and leaves the other's file.
for i in $(seq 2000); do echo "set sv_line$i \"$i\""; done >"$work/base.cfg"
printf 'seta g_weaponDisable "0"\r\nseta dmflags "0"\r\n' >>"$work/base.cfg"
for round in 1 2 3 4 5; do
    cp "$work/base.cfg" "$work/both.cfg"
    "$work/programs/bitmaskcalc" edit "$work/both.cfg" skerrin --tick blaster >/dev/null 2>&1 &
    first=$!
    "$work/programs/bitmaskcalc" edit "$work/both.cfg" dunmerle --tick "fixed fov" >/dev/null 2>&1 &
    second=$!
    wait "$first"; s1=$?
    wait "$second"; s2=$?
    want=$(printf 'seta g_weaponDisable "%d"\r\nseta dmflags "%d"\r' $((s1 == 0 ? 32 : 0)) $((s2 == 0 ? 16 : 0)))
    if [[ $s1 =~ ^[02]$ && $s2 =~ ^[02]$ ]] && [ "$(tail -n 2 "$work/both.cfg")" = "$want" ] &&
        head -n 2000 "$work/both.cfg" | cmp -s - <(head -n 2000 "$work/base.cfg"); then
        echo "ok: two edits at once, round $round (statuses $s1 $s2)"
    else
        fail "two edits at once, round $round: statuses $s1 $s2, $(tail -n 2 "$work/both.cfg" | od -c | head -3)"
    fi
done
check "edits at once: nothing left beside it" "$(ls -A "$work" | grep -ci 'bitmaskcalc-')" "0"
printf 'set dmflags 8\r\n' >"$work/one.cfg" && ln "$work/one.cfg" "$work/two.cfg"
"$work/programs/bitmaskcalc" edit "$work/one.cfg" dunmerle --value 16 >/dev/null 2>"$work/err"
check "a file of two hard links is refused (status)" "$?" 2
grep -q "hard links" "$work/err" && echo "ok: hard links said" || fail "hard links: $(cat "$work/err")"

echo "== keyboard order"
# Dunmerle's focus starts on "No Footsteps" (32); Tab goes on to "JK2 Yellow
# DFA" (64), then the output box, then "Fixed FOV" (16).
"$work/programs/dunmerle" >/dev/null 2>&1 &
pid=$!
# The mapped window: Wine may first make a window of the same name that
# goes away again.
wid=$(timeout 30 xdotool search --sync --onlyvisible --limit 1 --name '^Dunmerle$')
sleep 0.5
xdotool windowfocus --sync "$wid"
xdotool key --delay 100 space Tab space Tab Tab space
sleep 0.3
xdotool mousemove --window "$wid" 235 177 click 1
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
check "dunmerle by keyboard" "$(xclip -o -selection clipboard 2>/dev/null)" 'set dmflags "112"'
kill "$pid"; wait "$pid" 2>/dev/null; pid=""

echo "== installer"
installed="$WINEPREFIX/drive_c/Program Files/Bitmask calculators"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Bitmask calculators"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\BitmaskCalculators'
wine "$release" /S
check "installed programs" "$(cd "$installed" 2>/dev/null && ls | tr '\n' ' ')" \
    "LICENSE.txt README.txt bitmaskcalc.exe dunmerle.exe pallowen.exe skerrin.exe tolvane.exe uninstall.exe "
check "Start-menu shortcuts" "$(cd "$menu" 2>/dev/null && ls | tr '\n' ' ')" "Dunmerle.lnk Game servers.lnk Pallowen.lnk Skerrin.lnk Tolvane.lnk "
wine reg query "$key" /v QuietUninstallString 2>/dev/null | grep -q 'uninstall.exe" /S' &&
    echo "ok: uninstall entry" || fail "no uninstall entry"
check "the installed companion runs" "$(wine "C:\\Program Files\\Bitmask calculators\\bitmaskcalc.exe" encode skerrin blaster)" \
    'set g_weaponDisable "32"'
wine "C:\\Program Files\\Bitmask calculators\\uninstall.exe" /S
# The uninstaller runs on from a copy of itself: wait for it to finish.
for _ in $(seq 60); do [ -e "$installed" ] || [ -e "$menu" ] || break; sleep 0.5; done
[ ! -e "$installed" ] && [ ! -e "$menu" ] && echo "ok: uninstalled" || fail "files left after uninstalling"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is left" || echo "ok: uninstall entry removed"

echo "== 144 dpi"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
# Programs started from now on, and Wine's own, see the new resolution.
wineserver -k
wineserver -p
"$work/programs/tolvane" >/dev/null 2>&1 &
pid=$!
wid=$(wait_for_window "Vornak - Tolvane")
sleep 1
check "tolvane at 144 dpi: client size" "$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')" "705x432"
import -window "$wid" "$work/dpi.png"
rule=$(convert "$work/dpi.png" -crop "1x1+352+336" txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}')
check "tolvane at 144 dpi: the first rule at y 336" "$rule" "#FFFFFF"
kill "$pid"; wait "$pid" 2>/dev/null; pid=""
every_box tolvane "Vornak - Tolvane" 144 'set vk_adminControl1 "2147483647"'
wineserver -k

finish
