#!/usr/bin/env bash
# bitmaskcalc edit as an administrator runs it on real files: what it prints
# and exits with, what the file holds afterwards, dry runs, links, modes and
# owners, files it must refuse to touch, and edits killed mid-write.
set -uo pipefail
program=$1
source "$(dirname "$0")/common.sh"
cd "$work"

# edit_case NAME CONTENT STATUS STDOUT AFTER ARGS...: CONTENT and AFTER are
# printf formats for the file before and after; ARGS follow "edit F".
edit_case() {
    local name=$1 content=$2 want_status=$3 want_out=$4 after=$5
    shift 5
    printf "$content" >F
    "$program" edit F "$@" >out 2>err
    local status=$?
    check "$name (status)" "$status" "$want_status"
    check "$name (output)" "$(cat out)" "$want_out"
    printf "$after" >expected
    cmp -s F expected && echo "ok: $name (file)" || fail "$name (file): $(od -c F | head -5)"
}

edit_case "tick and untick" 'seta g_weaponDisable "48" // x\n' 0 'F:1: g_weaponDisable = 48 -> 18: +Stun Baton, -Blaster' \
    'seta g_weaponDisable "18" // x\n' skerrin --tick "stun baton" --untick BLASTER
edit_case "a repeated --tick" 'seta g_weaponDisable "0"\n' 0 'F:1: g_weaponDisable = 0 -> 36: +Melee, +Blaster' \
    'seta g_weaponDisable "36"\n' skerrin --tick blaster --tick melee
edit_case "already so" 'seta g_weaponDisable "48"\n' 0 'F:1: g_weaponDisable = 48, already so: nothing written' \
    'seta g_weaponDisable "48"\n' skerrin --tick "bryar pistol"
edit_case "--value replaces what is not a value" 'set dmflags abc\r\n' 0 'F:1: dmflags = "abc" -> 8: +No Fall Damage' \
    'set dmflags 8\r\n' dunmerle --value 8
edit_case "ticks need a value" 'set dmflags abc\r\n' 1 '' 'set dmflags abc\r\n' dunmerle --tick "fixed fov"
grep -q 'F:1: dmflags: "abc" is not a value: nothing written (--value N replaces it)' err && echo "ok: says why" || fail "$(cat err)"
edit_case "appended after an unended line" 'set x 1' 0 'F:2: g_forcePowerDisable = (unset) -> 1: +Heal' \
    'set x 1\nseta g_forcePowerDisable "1"\n' pallowen --tick heal
edit_case "a level's own variable" 'set vk_adminControl1 1\r\nset vk_adminControl3 "1"\r\n' 0 \
    'F:2: vk_adminControl3 = 1 -> 8193: +Slay' 'set vk_adminControl1 1\r\nset vk_adminControl3 "8193"\r\n' \
    tolvane --level 3 --tick slay
edit_case "bits without a box are kept" 'set g_weaponDisable 3\n' 0 'F:1: g_weaponDisable = 3 -> 35: +Blaster' \
    'set g_weaponDisable 35\n' skerrin --tick blaster
grep -q 'F:1: g_weaponDisable = 35: no box of skerrin has the bit value 1; kept' err && echo "ok: kept bits said" || fail "$(cat err)"
edit_case "start script" './s +set dedicated 2 +set dmflags "8" \\\n  +map x\n' 0 'F:1: dmflags = 8 -> 24: +Fixed FOV' \
    './s +set dedicated 2 +set dmflags "24" \\\n  +map x\n' dunmerle --tick "fixed fov"
edit_case "a value where none is set" 'set x 1\n' 0 'F:2: dmflags = (unset) -> 24: +No Fall Damage, +Fixed FOV' \
    'set x 1\nseta dmflags "24"\n' dunmerle --value 24
edit_case "a command cut by a \\ takes its value from the next line" './s +set dmflags \\\n 8 +map x\n' 0 \
    'F:2: dmflags = 8 -> 24: +Fixed FOV' './s +set dmflags \\\n 24 +map x\n' dunmerle --tick "fixed fov"
edit_case "a command cut by a \\ without its value" './s +set x 1 \\\n +seta dmflags \\\n +map x\n' 0 \
    'F:2: dmflags = (no value) -> 8: +No Fall Damage' './s +set x 1 \\\n +seta dmflags "8" \\\n +map x\n' dunmerle --value 8
edit_case "a longer shell comment word" './s +set dmflags 8 #was: +set dmflags 1\n' 0 'F:1: dmflags = 8 -> 0: -No Fall Damage' \
    './s +set dmflags 0 #was: +set dmflags 1\n' dunmerle --untick "no fall damage"
# A start script without the setting: one more +set on the server's command line.
edit_case "start script without the setting" '#!/bin/sh\ncd /srv\n./server +set dedicated 2 \\\n  +map x # go\necho done\n' 0 \
    'F:4: g_weaponDisable = (unset) -> 32: +Blaster' \
    '#!/bin/sh\ncd /srv\n./server +set dedicated 2 \\\n  +map x +set g_weaponDisable "32" # go\necho done\n' skerrin --tick blaster
edit_case "Windows start script" 'C:\\jk\\server.exe +set dedicated 2\r\n' 0 'F:1: dmflags = (unset) -> 8: +No Fall Damage' \
    'C:\\jk\\server.exe +set dedicated 2 +set dmflags "8"\r\n' dunmerle --value 8
edit_case "a Windows start script naming its program alone" 'server.exe +set dedicated 2\r\n' 0 \
    'F:1: dmflags = (unset) -> 8: +No Fall Damage' 'server.exe +set dedicated 2 +set dmflags "8"\r\n' dunmerle --value 8
edit_case "a last line that continues a command" 'bind x +set cl_run 1 \\\n' 2 '' 'bind x +set cl_run 1 \\\n' dunmerle --value 8
grep -q "F:1: the last line continues a command line" err && echo "ok: says why" || fail "$(cat err)"
edit_case "an open quote on the last command line" '#!/bin/sh\n./server +set dedicated 2 +set sv_hostname "Mine\n' 2 '' \
    '#!/bin/sh\n./server +set dedicated 2 +set sv_hostname "Mine\n' dunmerle --value 8
edit_case "start script without a command line" '#!/bin/sh\nexec "$@"\n' 2 '' '#!/bin/sh\nexec "$@"\n' dunmerle --value 8
grep -qF 'add +set dmflags "8" to the line that starts the server' err && echo "ok: the words to add" || fail "$(cat err)"
# Text that is not plain lines: the setting behind a UTF-8 mark is read and
# the mark kept; where the server's last setting is unsure, nothing is written.
edit_case "UTF-8 mark, setting below it" '\xef\xbb\xbf// cfg\nset dmflags 8\n' 0 'F:2: dmflags = 8 -> 24: +Fixed FOV' \
    '\xef\xbb\xbf// cfg\nset dmflags 24\n' dunmerle --tick "fixed fov"
grep -q 'F:1: starts with a UTF-8 byte-order mark; kept' err && echo "ok: the mark is said" || fail "$(cat err)"
edit_case "UTF-8 mark before #!" '\xef\xbb\xbf#!/bin/sh\n./s +set x 1\n' 0 'F:2: dmflags = (unset) -> 24: +No Fall Damage, +Fixed FOV' \
    '\xef\xbb\xbf#!/bin/sh\n./s +set x 1 +set dmflags "24"\n' dunmerle --value 24
edit_case "UTF-8 mark before a start script's only command line" '\xef\xbb\xbf./server +set dedicated 2\n' 2 '' \
    '\xef\xbb\xbf./server +set dedicated 2\n' dunmerle --value 24
edit_case "UTF-8 mark before the setting" '\xef\xbb\xbfset dmflags 8\n' 2 '' '\xef\xbb\xbfset dmflags 8\n' dunmerle --tick "fixed fov"
grep -q 'F:1: the setting follows a UTF-8 byte-order mark' err && echo "ok: says why" || fail "$(cat err)"
edit_case "UTF-16" '\xff\xfes\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0\n\0' 2 '' \
    '\xff\xfes\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0\n\0' dunmerle --value 24
grep -q 'F:1: the file is UTF-16 text' err && echo "ok: UTF-16 said" || fail "$(cat err)"
edit_case "big-endian UTF-16" '\xfe\xff\0s\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0\n' 2 '' \
    '\xfe\xff\0s\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0\n' dunmerle --value 24
grep -q 'F:1: the file is UTF-16 text' err && echo "ok: big-endian UTF-16 said" || fail "$(cat err)"
long=$(head -c 70000 /dev/zero | tr '\0' x)
edit_case "a setting after a line over the limit" "$long\\nset dmflags 8\\n" 0 'F:2: dmflags = 8 -> 16: -No Fall Damage, +Fixed FOV' \
    "$long\\nset dmflags 16\\n" dunmerle --value 16
edit_case "a line over the limit after the setting" "set dmflags 8\\n$long\\n" 2 '' "set dmflags 8\\n$long\\n" dunmerle --value 16
grep -q 'F:2: line longer than 65536 characters, not read: it may set dmflags after line 1' err &&
    echo "ok: says which line" || fail "$(cat err)"
edit_case "a command cut by a \\ before a line over the limit" "./s +set dmflags \\\\\\n$long\\n" 2 '' \
    "./s +set dmflags \\\\\\n$long\\n" dunmerle --value 16
edit_case "a dry run refuses alike" "set dmflags 8\\n$long" 2 '' "set dmflags 8\\n$long" dunmerle --value 16 --dry-run
captions=("" AdminTele Freeze Silence Protect AdminBan)  # the boxes of the values 1 to 16
for level in 1 2 3 4 5; do
    edit_case "level $level" 'set vk_adminControl1 1\nset vk_adminControl2 2\nset vk_adminControl3 4\nset vk_adminControl4 8\nset vk_adminControl5 16\n' 0 \
        "F:$level: vk_adminControl$level = $((1 << (level - 1))) -> 0: -${captions[level]}" \
        "$(for k in 1 2 3 4 5; do printf 'set vk_adminControl%d %d\\n' $k $([ $k -eq $level ] && echo 0 || echo $((1 << (k - 1)))); done)" \
        tolvane --level $level --value 0
done
for usage in "--value 8 --tick heal" "" "--tick nosuch" "--tick heal --untick HEAL" "--value 8.0" "--value 2147483648" \
    "--level 2 --tick heal"; do
    # shellcheck disable=SC2086
    edit_case "usage: ${usage:-nothing to change}" 'set g_forcePowerDisable 4\n' 2 '' 'set g_forcePowerDisable 4\n' pallowen $usage
done
edit_case "usage: unknown calculator" 'set x 1\n' 2 '' 'set x 1\n' skerin --value 1

# --dry-run prints a diff that patch applies to give what the edit writes.
printf 'a\nb\nc\nset dmflags 8 // flags\nd\ne\nf\ng\n' >F
cp F before
"$program" edit --dry-run F dunmerle --value 24 >diff
check "dry run writes nothing" "$(cmp before F && echo same)" "same"
check "dry run diff" "$(cat diff)" "$(printf -- '--- F\n+++ F\n@@ -1,7 +1,7 @@\n a\n b\n c\n-set dmflags 8 // flags\n+set dmflags 24 // flags\n d\n e\n f')"
"$program" edit F dunmerle --value 24 >/dev/null
patch -s before diff && cmp -s before F && echo "ok: the diff applies" || fail "the diff does not give the edit"
for content in 'a\r\nb\r\nset dmflags 8\r\n' 'a\r\nb' '\xef\xbb\xbf#!/bin/sh\n./s +set x 1\n' 'set dmflags 8\na\nb\nc\nd\ne\nf\n' \
    './s +set x 1\na\nb\nc\nd\ne\nf\n'; do
    printf "$content" >F
    cp F before
    "$program" edit --dry-run F dunmerle --value 24 >diff
    "$program" edit F dunmerle --value 24 >/dev/null 2>&1
    patch -s --binary before diff && cmp -s before F && echo "ok: the diff applies to $content" ||
        fail "the diff of $content does not give the edit: $(od -c diff | head)"
done
# "--" ends the options: any file name.
printf 'set dmflags 8\n' >-cfg
"$program" edit --tick "fixed fov" -- -cfg dunmerle >/dev/null
check "-- ends the options" "$(cat -- -cfg)" "set dmflags 24"

# The new file reaches the disk before it takes the old one's place.
if [ -z "${ON_WINDOWS:-}" ] && command -v strace >/dev/null; then
    printf 'set dmflags 8\n' >S
    strace -f -o trace -e trace=fsync,fdatasync,rename,renameat,renameat2 "$program" edit S dunmerle --value 16 >/dev/null
    check "synced, then renamed" "$(grep -oE '^[0-9]+ +(fsync|fdatasync|rename[a-z0-9]*)' trace | awk '{print $2}' | tr '\n' ' ')" \
        "fsync rename fsync "
fi

# Through a link the link stays and its target changes.
mkdir sub
printf 'set dmflags 8\n' >sub/real.cfg
ln -s sub/real.cfg link.cfg
"$program" edit link.cfg dunmerle --value 16 >/dev/null
[ -L link.cfg ] && echo "ok: the link stays" || fail "the link was replaced"
check "the target changed" "$(cat sub/real.cfg)" "set dmflags 16"
check "no temporary left" "$(ls -A sub)" "real.cfg"

# What the old file had besides its bytes stays: mode bits of every kind,
# owner and group (told apart), ACLs and extended attributes.
metadata() { stat -c '%a %u %g' "$1"; getfacl -cp "$1" 2>/dev/null; getfattr -d -m - --absolute-names "$1" 2>/dev/null | grep -v '^#'; }
kept_case() {
    local name=$1
    shift
    rm -f K
    printf 'set dmflags 8\n' >K
    "$@" || { echo "skipped: $name (not supported here)"; return; }
    local before
    before=$(metadata K)
    "$program" edit K dunmerle --tick "fixed fov" >/dev/null 2>err
    check "$name: edited" "$(cat K)" "set dmflags 24"
    check "$name: kept" "$(metadata K)" "$before"
}
kept_case "mode 640" chmod 640 K
kept_case "set-user, set-group and sticky bits" chmod 7755 K
kept_case "an ACL" setfacl -m u:65534:rw,g:100:r K
kept_case "an extended attribute" setfattr -n user.origin -v "from the panel" K
# The new file would take the folder's default ACL, which the old one lacks.
kept_case "a folder's default ACL the file lacks" setfacl -d -m u:65534:rw .
setfacl -k . 2>/dev/null
if [ "$(id -u)" -eq 0 ]; then
    kept_case "another owner and group" chown 65534:100 K
    kept_case "another owner only" chown 65534 K
    kept_case "another group only" chgrp 100 K
    kept_case "set-user bit of another owner" eval 'chown 65534:100 K && chmod 4750 K'
fi
rm -f K

# refused REASON FILE: status 2, a message naming the file and the reason, the file unchanged.
# refused REASON FILE: status 2, a message naming the file and the reason, the file unchanged.
refused() {
    local reason=$1 file=$2
    shift 2
    local before
    before=$(md5sum "$file" 2>/dev/null)
    "$@" "$program" edit "$file" dunmerle --value 16 >out 2>err
    check "$reason: $file (status)" "$?" 2
    grep -qF "'$file'" err && grep -qiF "$reason" err && echo "ok: $reason (message)" || fail "$reason: $(cat err)"
    check "$reason: unchanged" "$(md5sum "$file" 2>/dev/null)" "$before"
}
refused "not a regular file" "$work/sub"
refused "not a regular file" /dev/null
refused "no such file" "$work/missing.cfg"
printf 'set dmflags 8\n' >locked.cfg
chmod 444 locked.cfg
mkdir shut && printf 'set dmflags 8\n' >shut/open.cfg && chmod 666 shut/open.cfg && chmod 555 shut
if [ "$(id -u)" -eq 0 ]; then
    # Root may write anything: take an ordinary user's rights for these.
    chmod 755 "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    as_user=()
fi
refused "permission denied" "$work/locked.cfg" "${as_user[@]}"
refused "folder '$work/shut' cannot take the new file: permission denied" "$work/shut/open.cfg" "${as_user[@]}"
check "no temporary left in a shut folder" "$(ls -A shut)" "open.cfg"
printf 'set dmflags 8\n' >linked.cfg && ln linked.cfg second-name.cfg
refused "2 hard links" "$work/linked.cfg"
check "the other name unchanged" "$(cat second-name.cfg)" "set dmflags 8"
refused "a file the kernel makes" /proc/self/environ
if [ "$(id -u)" -eq 0 ]; then
    # Another user's file in a folder the editor may write would become the editor's own.
    mkdir open && chmod 777 open && printf 'set dmflags 8\n' >open/theirs.cfg && chmod 666 open/theirs.cfg
    refused "its owner root and group root" "$work/open/theirs.cfg" "${as_user[@]}"
    check "no temporary left beside another's file" "$(ls -A open)" "theirs.cfg"
fi
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    mkdir ro && printf 'set dmflags 8\n' >ro/x.cfg
    before=$(md5sum ro/x.cfg)
    unshare --mount bash -c 'mount --bind ro ro && mount -o remount,ro,bind ro && "$1" edit ro/x.cfg dunmerle --value 16' \
        _ "$program" >out 2>err
    check "read-only file system (status)" "$?" 2
    grep -qi "read-only file system" err && echo "ok: read-only file system (message)" || fail "read-only: $(cat err)"
    check "read-only file system: unchanged" "$(md5sum ro/x.cfg)" "$before"
    printf 'set dmflags 8\n' >mounted.cfg && printf 'set dmflags 4096\n' >over.cfg
    unshare --mount bash -c 'mount --bind over.cfg mounted.cfg && "$1" edit mounted.cfg dunmerle --value 16' \
        _ "$program" >out 2>err
    check "a mount point (status)" "$?" 2
    grep -q "it is a mount point" err && echo "ok: a mount point (message)" || fail "mount point: $(cat err)"
    check "a mount point: unchanged" "$(cat mounted.cfg over.cfg)" $'set dmflags 8\nset dmflags 4096'
else
    echo "skipped: a read-only file system and a mount point need root and mount namespaces"
fi

# Edits of a large file killed at random moments leave the old file or the
# new one, never a torn one.
for i in $(seq 200000); do echo "set sv_line$i \"$i\" // filler to make the copy take a while"; done >big.cfg
echo 'seta dmflags "8"' >>big.cfg
cp big.cfg old.cfg
sed '$s/"8"/"16"/' old.cfg >new.cfg
# Kill within the time a whole edit takes here, so that kills land all along it.
start=$(date +%s%N)
"$program" edit big.cfg dunmerle --value 16 >/dev/null && "$program" edit big.cfg dunmerle --value 8 >/dev/null
span=$(( ($(date +%s%N) - start) / 2000 ))  # microseconds per edit
cmp -s big.cfg old.cfg || fail "two whole edits do not give the file back"
old=0 new=0 cut=0
for round in $(seq 40); do
    [ $((round % 2)) -eq 0 ] && value=8 || value=16
    "$program" edit big.cfg dunmerle --value "$value" >/dev/null 2>&1 &
    victim=$!
    pause=$(( (RANDOM * 32768 + RANDOM) % (span * 6 / 5 + 1) ))
    sleep "$(printf '%d.%06d' $((pause / 1000000)) $((pause % 1000000)))"
    kill -9 "$victim" 2>/dev/null
    wait "$victim" 2>/dev/null
    if cmp -s big.cfg old.cfg; then old=$((old + 1)); elif cmp -s big.cfg new.cfg; then new=$((new + 1)); else
        fail "round $round: the file is neither the old nor the new one"
        break
    fi
    compgen -G '.big.cfg.bitmaskcalc-*' >/dev/null && cut=$((cut + 1))
    rm -f .big.cfg.bitmaskcalc-*
done
echo "killed edits ($((span / 1000)) ms each uninterrupted): the file was the 8 one $old times, the 16 one $new times; $cut kills came mid-write"
[ $((old + new)) -eq 40 ] && echo "ok: no torn file in 40 killed edits"

# Interrupted edits remove their new file and end as the signal's own
# (128 + n); the file is the old one or the new one. Signals reset to their
# defaults, as an interactive shell gives them.
cp old.cfg big.cfg
for signal in INT TERM HUP; do
    number=$(kill -l "$signal")
    for round in 1 2 3 4 5; do
        [ "$(tail -c 4 big.cfg)" = '"8"' ] && value=16 || value=8
        env --default-signal=INT,TERM,HUP "$program" edit big.cfg dunmerle --value "$value" >/dev/null 2>&1 &
        victim=$!
        pause=$(( (RANDOM * 32768 + RANDOM) % (span + 1) ))
        sleep "$(printf '%d.%06d' $((pause / 1000000)) $((pause % 1000000)))"
        kill -s "$signal" "$victim" 2>/dev/null
        wait "$victim"
        status=$?
        [ "$status" -eq 0 ] || [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: status $status"
        cmp -s big.cfg old.cfg || cmp -s big.cfg new.cfg || fail "SIG$signal: a torn file"
        if compgen -G '.big.cfg.bitmaskcalc-*' >/dev/null; then
            fail "SIG$signal round $round (status $status): the new file was left behind"
            rm -f .big.cfg.bitmaskcalc-*
        fi
    done
    echo "ok: SIG$signal during edits"
done

# Edits of one file at once, ticking boxes of one variable or of two: each
# waits for the other, so both changes land. No other byte changes and no
# new file is left behind.
for i in $(seq 20000); do echo "set sv_line$i \"$i\""; done >base.cfg
printf 'seta g_weaponDisable "0"\nseta dmflags "0"\n' >>base.cfg
head -n 20000 base.cfg >filler
blaster=$("$program" encode skerrin blaster | tr -dc 0-9)
melee=$("$program" encode skerrin melee | tr -dc 0-9)
rounds=0
stop=$((SECONDS + 10))
while [ $SECONDS -lt $stop ]; do
    rounds=$((rounds + 1))
    cp base.cfg C.cfg
    if [ $((rounds % 2)) -eq 0 ]; then
        second=(skerrin --tick melee) weapons2=$melee flags2=0
    else
        second=(dunmerle --tick "fixed fov") weapons2=0 flags2=16
    fi
    "$program" edit C.cfg skerrin --tick blaster >/dev/null 2>err1 &
    first_edit=$!
    "$program" edit C.cfg "${second[@]}" >/dev/null 2>err2 &
    second_edit=$!
    wait "$first_edit"; s1=$?
    wait "$second_edit"; s2=$?
    want=$(printf 'seta g_weaponDisable "%d"\nseta dmflags "%d"' $((blaster | weapons2)) "$flags2")
    if [ "$s1" -ne 0 ] || [ "$s2" -ne 0 ] || [ "$(tail -n 2 C.cfg)" != "$want" ] ||
        ! head -n 20000 C.cfg | cmp -s - filler || [ "$(wc -l <C.cfg)" -ne 20002 ]; then
        fail "concurrent edits, round $rounds: statuses $s1 $s2, file ends $(tail -n 2 C.cfg | tr '\n' ' ') $(cat err1 err2)"
        break
    fi
    compgen -G '.C.cfg.bitmaskcalc-*' >/dev/null && { fail "round $rounds: a new file left behind"; break; }
done
echo "ok: $rounds pairs of edits at once: both changes landed every time"

# Another program's change while an edit is under way: with the edit held
# at the sync of its new file (strace delays it), a line appended with >>
# stays and the edit stops with status 2; an edit started under nohup goes
# on through a SIGHUP as nohup asked.
# held_edit FILE ARGS...: starts an edit of FILE held at its sync; returns once its new file exists.
held_edit() {
    local file=$1
    shift
    strace -f -o /dev/null -e inject=fsync:delay_enter=1500000 "$@" "$program" edit "$file" dunmerle --value 16 >out 2>err &
    held=$!
    for _ in $(seq 100); do compgen -G ".$file.bitmaskcalc-*" >/dev/null && return; sleep 0.02; done
}
if [ -z "${ON_WINDOWS:-}" ] && strace -o /dev/null -e inject=fsync:delay_enter=1 true 2>/dev/null; then
    # A sanitizer build's leak check cannot run under ptrace, and would end these with status 1.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    cp base.cfg D.cfg
    held_edit D.cfg
    echo 'set sv_appended "1"' >>D.cfg
    wait "$held"
    check "an append during an edit: the edit stops (status)" "$?" 2
    grep -q "another program changed it during the edit; it is unchanged" err && echo "ok: says why" || fail "$(cat err)"
    check "the appended line stays, the rest as it was" "$(tail -n 3 D.cfg)" \
        "$(printf 'seta g_weaponDisable "0"\nseta dmflags "0"\nset sv_appended "1"')"
    check "no new file left after a stopped edit" "$(compgen -G '.D.cfg.bitmaskcalc-*')" ""
    printf 'set dmflags 8\n' >H.cfg
    held_edit H.cfg nohup
    pkill -HUP -f "^$program edit H.cfg"
    wait "$held"
    check "an edit under nohup goes on through SIGHUP (status)" "$?" 0
    check "an edit under nohup goes on through SIGHUP (file)" "$(cat H.cfg)" "set dmflags 16"
    # Held just after its new file is made, before it knows the file's name:
    # a SIGTERM then must wait, and still remove the file.
    printf 'set dmflags 8\n' >M.cfg
    strace -o trace -e trace=openat env --default-signal=TERM "$program" edit M.cfg dunmerle --value 16 >/dev/null
    made=$(grep -c '' <(sed -n '/O_EXCL/q;p' trace))
    strace -o /dev/null -e trace=openat -e inject=openat:delay_exit=1500000:when=$((made + 1)) \
        env --default-signal=TERM "$program" edit M.cfg dunmerle --value 8 >/dev/null 2>&1 &
    held=$!
    for _ in $(seq 100); do compgen -G ".M.cfg.bitmaskcalc-*" >/dev/null && break; sleep 0.02; done
    pkill -TERM -f "^$program edit M.cfg"
    wait "$held"
    check "SIGTERM as the new file is made: nothing left behind" "$(compgen -G '.M.cfg.bitmaskcalc-*')" ""
else
    echo "skipped: edits held at their sync need strace's fault injection"
fi

finish
