#!/usr/bin/env bash
# Runs bitmaskcalc as an administrator or a script would: every command, its
# output and exit status, every usage error (one message naming the bad
# word, nothing on standard output), and explain on a hand-kept server
# configuration.
set -uo pipefail
program=$1
fixtures=$2
source "$(dirname "$0")/common.sh"

run() { "$program" "$@" >"$work/out" 2>"$work/err"; status=$?; }

# expect STATUS STDOUT ARGS...: the exact output and status (STDOUT may span lines).
expect() {
    local want_status=$1 want_out=$2
    shift 2
    run "$@"
    check "$* (status)" "$status" "$want_status"
    check "$* (output)" "$(cat "$work/out")" "$want_out"
}

# refused STATUS TEXT ARGS...: that status, nothing on standard output, and a
# message on standard error that holds TEXT.
refused() {
    local want_status=$1 text=$2
    shift 2
    run "$@"
    check "$* (status)" "$status" "$want_status"
    check "$* (nothing on standard output)" "$(cat "$work/out")" ""
    grep -qF -- "$text" "$work/err" && echo "ok: $* (message)" || fail "$* (message): $(cat "$work/err")"
}
# usage_error WORD ARGS...: status 2, a message naming WORD that points to --help.
usage_error() {
    local word=$1
    shift
    refused 2 "$word" "$@"
    grep -qF -- "--help" "$work/err" || fail "$* (no hint to --help): $(cat "$work/err")"
}
# problem WORD ARGS...: a value that is not a value is a problem found, status 1.
problem() {
    local word=$1
    shift
    refused 1 "'$word' is not a value" "$@"
}

expect 0 'set g_weaponDisable "48"' encode skerrin "bryar pistol" BLASTER
expect 0 'set g_weaponDisable "48"' encode skerrin Blaster "Bryar Pistol" blaster
expect 0 'set vk_adminControl1 "0"' encode tolvane
expect 0 'set vk_adminControl3 "8193"' encode tolvane --level 3 slay admintele
expect 0 'set dmflags "8056"' encode dunmerle "no fall damage" "fixed fov" "force kick flip" "easy start rolling" \
    "no footsteps" "jk2 yellow dfa" "jk2 style rolling" "no slide on heads" "enable macro scanning"
expect 0 $'Bryar Pistol\nBlaster' decode 'seta g_weaponDisable "48"'
expect 0 $'Bryar Pistol\nBlaster' decode skerrin 48
expect 0 $'AdminTele\nSlay' decode '  SETU   VK_ADMINCONTROL2	8193 '
expect 0 'No Fall Damage' decode dunmerle 'dmflags 8'
expect 0 '' decode pallowen 0
expect 1 'Stun Baton' decode skerrin 3
grep -q "bit value 1$" "$work/err" && echo "ok: unknown bit named" || fail "unknown bit: $(cat "$work/err")"
expect 1 '' decode 'set dmflags 135'
grep -q "bit values 1, 2, 4, 128$" "$work/err" && echo "ok: unknown bits named" || fail "unknown bits: $(cat "$work/err")"
expect 0 "$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$(dirname "$0")/../../debian/changelog")" --version
expect 0 'No Fall Damage' decode '+set dmflags "8" \'

problem '-5' decode skerrin -5
problem '3.5' decode skerrin 3.5
problem '2147483648' decode tolvane 2147483648
problem '18446744073709551656' decode tolvane 18446744073709551656
problem '-1' decode 'set g_weaponDisable "-1"'
problem '1.5' decode 'set dmflags 1.5'
problem 'abc' decode 'set dmflags abc'

usage_error frob frob
usage_error skerin show skerin
usage_error skerin encode skerin Blaster
usage_error 'bryar' encode skerrin bryar
usage_error 'level' encode skerrin --level 2 Blaster
usage_error 'level' encode skerrin --level 1 Blaster
usage_error 6 encode tolvane --level 6
usage_error 0 encode tolvane --level 0
usage_error '40' decode 40
usage_error 'g_weapondisabled' decode 'set g_weapondisabled 40'
usage_error 'g_weaponDisable' decode dunmerle 'set g_weaponDisable 40'
# A file that cannot be read: why, not a hint to --help.
refused 2 "'$work/missing.cfg': No such file or directory" explain "$work/missing.cfg"
refused 2 "'$work': it is a directory" explain "$work"
usage_error extra list extra
usage_error NAME decode
usage_error NAME show

# A SERVER word that is no address: said, nothing sent.
refused 2 "127.0.0.1:70000: not a server: the port is a number from 1 to 65535" status --timeout 1 127.0.0.1:70000
BITMASKCALC_RCON_PASSWORD=x refused 2 "[::1: not a server: an IPv6 address goes in brackets" apply --timeout 1 '[::1' dunmerle --value 8

# A value with a bit no box has: the picker refuses it rather than open
# with the bit dropped.
refused 1 "41: no box of skerrin has the bit value 1, which the picker cannot show: nothing picked" pick skerrin --value 41

# Options where people put them: a command's option before its name is
# taken as after it, with its value, in both spellings; one of another
# command says where it goes, before or after the name.
expect 0 "$("$program" decode --json skerrin 40)" --json decode skerrin 40
expect 0 'set vk_adminControl3 "8193"' --level 3 encode tolvane slay admintele
expect 0 'set vk_adminControl2 "1"' --level=2 encode tolvane admintele
printf 'seta dmflags "0"\n' >"$work/placed.cfg"
expect 0 "--- $work/placed.cfg
+++ $work/placed.cfg
@@ -1,1 +1,1 @@
-seta dmflags \"0\"
+seta dmflags \"8\"" --dry-run edit "$work/placed.cfg" dunmerle --tick "no fall damage"
check "a leading --dry-run writes nothing" "$(cat "$work/placed.cfg")" 'seta dmflags "0"'
usage_error "--json is not an option of edit: it goes with show, decode, explain or status" \
    --json edit "$work/placed.cfg" dunmerle --value 8
usage_error "--json is not an option of edit: it goes with show, decode, explain or status" \
    edit "$work/placed.cfg" dunmerle --value 8 --json
usage_error "--servers is not an option of encode: it goes with status, apply, servers or serve" --servers x.toml encode skerrin blaster
usage_error "--names is not an option of status: it goes with servers" status --names
check "a refused option changes no file" "$(cat "$work/placed.cfg")" 'seta dmflags "0"'
# The program's own options, and unknown ones, stay where they are.
expect 0 "$("$program" --version)" --version decode skerrin 40
usage_error "subcommand" --json
usage_error "subcommand" --timeout 3
usage_error "subcommand" --frob
# An option moved from before the command stays before a "--" after it: a
# file whose name starts with '-' is still the file.
printf 'seta dmflags "0"\n' >"$work/-dashed.cfg"
(cd "$work" && "$program" --dry-run edit --value 8 -- -dashed.cfg dunmerle >out 2>err)
check "a leading --dry-run before a '--': the diff, nothing written" "$(grep -c '^+seta dmflags "8"' "$work/out") $(cat "$work/-dashed.cfg")" \
    '1 seta dmflags "0"'
usage_error "--frob" --frob decode skerrin 40
usage_error "frob" --json frob

run --help
check "--help (status)" "$status" 0
grep -q "explain" "$work/out" && echo "ok: --help lists the commands" || fail "--help: $(cat "$work/out")"
run list
check "list (status)" "$status" 0
check "list" "$(awk '{print $1, $NF}' "$work/out" | tr '\n' ' ')" \
    "tolvane 2147483647 skerrin 524286 pallowen 262143 dunmerle 8056 "
run show skerrin
check "show skerrin" "$(sed -n '1p;$p' "$work/out" | tr -s ' ')" $' 2 2 Stun Baton\n19 262144 Turret'

# The hand-kept configuration: comments, mixed case, CRLF, tabs, joined
# commands, bad values and unknown bits, every line reported as kept.
(cd "$fixtures" && "$program" explain server.cfg >"$work/out" 2>"$work/err")
check "explain server.cfg (status)" "$?" 1
diff -u "$fixtures/server.cfg.out" "$work/out" && echo "ok: explain output" || fail "explain output"
diff -u "$fixtures/server.cfg.err" "$work/err" && echo "ok: explain problems" || fail "explain problems"
"$program" explain - <"$fixtures/server.cfg" >"$work/stdin.out" 2>/dev/null
check "explain - reads standard input" "$(sed 's/^(standard input)/server.cfg/' "$work/stdin.out")" \
    "$(cat "$fixtures/server.cfg.out")"
printf 'set dmflags 8\n' | "$program" explain - >"$work/out" 2>&1
check "explain - (status)" "$?" 0
printf 'set dmflags 1\n' | "$program" explain - >"$work/out" 2>&1
check "explain: bits without a box alone (status)" "$?" 1
# With both streams on one, every problem shows right after its line's findings.
(cd "$fixtures" && "$program" explain server.cfg >"$work/both" 2>&1)
check "explain 2>&1 keeps the lines' order" "$(cat "$work/both")" \
    "$(cat "$fixtures/server.cfg.out" "$fixtures/server.cfg.err" | sort -s -t: -k2,2n)"
(cd "$fixtures" && "$program" explain --effective server.cfg >"$work/both" 2>&1)
check "explain --effective (status)" "$?" 1
diff -u "$fixtures/server.cfg.effective" "$work/both" && echo "ok: explain --effective" || fail "explain --effective"

# A server's start script: its command line's +set and +seta, continued lines, shell comments.
(cd "$fixtures" && "$program" explain start-server.sh >"$work/out" 2>"$work/err")
check "explain start-server.sh (status)" "$?" 1
diff -u "$fixtures/start-server.sh.out" "$work/out" && echo "ok: start script read" || fail "start script read"
diff -u "$fixtures/start-server.sh.err" "$work/err" && echo "ok: start script problems" || fail "start script problems"
# Line ends: LF, CRLF and CR alone read alike.
for ends in '\n' '\r\n' '\r'; do
    printf "set dmflags 8${ends}seta g_weaponDisable \"48\"${ends}" >"$work/ends.cfg"
    check "explain with line ends $ends" "$("$program" explain "$work/ends.cfg" | cut -d: -f2-)" \
        $'1: dmflags = 8: No Fall Damage\n2: g_weaponDisable = 48: Bryar Pistol, Blaster'
done

# Text that is not plain lines is said on its line: a UTF-8 byte-order
# mark (the setting behind it still read), UTF-16, a line over the limit.
printf '\xef\xbb\xbfset dmflags 8\n' >"$work/marked.cfg"
"$program" explain "$work/marked.cfg" >"$work/out" 2>"$work/err"
check "explain behind a byte-order mark (status)" "$?" 1
check "explain behind a byte-order mark" "$(cut -d: -f2- "$work/out")" "1: dmflags = 8: No Fall Damage"
grep -q ":1: the file starts with a UTF-8 byte-order mark" "$work/err" && echo "ok: the mark said" || fail "$(cat "$work/err")"
printf '\xff\xfes\0e\0t\0 \0d\0m\0f\0l\0a\0g\0s\0 \x008\0' >"$work/wide.cfg"
"$program" explain "$work/wide.cfg" >"$work/out" 2>"$work/err"
check "explain of UTF-16 (status)" "$?" 1
grep -q ":1: the file is UTF-16 text" "$work/err" && echo "ok: UTF-16 said" || fail "$(cat "$work/err")"

# --json: one document that a JSON reader takes.
for command in "show tolvane" "decode dunmerle 135" "explain $fixtures/server.cfg" "explain --effective $fixtures/server.cfg"; do
    # shellcheck disable=SC2086
    "$program" $command --json >"$work/out" 2>/dev/null
    python3 -c 'import json, sys; json.load(sys.stdin)' <"$work/out" &&
        echo "ok: $command --json" || fail "$command --json is not one JSON document"
done
# Text that JSON must escape outside the values: the file's name and a bad
# value. On Windows a name holds no quote, and a backslash is a separator.
if [ -n "${ON_WINDOWS:-}" ]; then
    mkdir "$work/we"
    weird="$work/we\\ird.cfg"
    target="$work/we/ird.cfg"
else
    weird="$work/we\"ird\\name.cfg"
    target=$weird
fi
printf 'set dmflags "a\\b\x01\\"c"\n' >"$target"
"$program" explain "$weird" --json >"$work/weird.json" 2>/dev/null
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(d["file"] == sys.argv[2], d["findings"][0]["problem"])' \
    "$work/weird.json" "$weird" >"$work/weird.txt" 2>&1
check "explain --json escapes names and problems" "$(cat "$work/weird.txt")" \
    'True dmflags: "a\b?\" is not a value (values are 0 to 2147483647)'
"$program" explain "$fixtures/server.cfg" --json >"$work/out" 2>/dev/null
findings=$(python3 -c 'import json, sys; d = json.load(sys.stdin); print(len(d["findings"]), d["findings"][0]["captions"])' <"$work/out")
check "explain --json findings" "$findings" "14 ['Bryar Pistol', 'Blaster']"

# No toolkit: the companion links no Qt library.
if [ -z "${ON_WINDOWS:-}" ]; then
    ldd "$program" | grep -qi qt && fail "bitmaskcalc links Qt" || echo "ok: no Qt linked"
fi

finish
