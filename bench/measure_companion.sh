#!/usr/bin/env bash
# bitmaskcalc's start-up beside /bin/true, and "explain" over a generated
# configuration of a million lines beside grep -c (plain, and with a pattern
# for the assignments) and wc -l on the same file, with peak memory (GNU
# time's maximum resident set size). Each writes its report to a file.
#   bench/measure_companion.sh [BUILD_DIR]     STARTS=500 LINES=1000000 by default
set -euo pipefail
build=${1:-build/bench}
starts=${STARTS:-500}
lines=${LINES:-1000000}
program="$build/cli/bitmaskcalc"
# Any calculator would do: the one started and the one edited are this bench's data.
started=(encode skerrin blaster)
edited=dunmerle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

per_start_us() {
    local begin end
    begin=$(date +%s%N)
    for _ in $(seq "$starts"); do "$@" >/dev/null; done
    end=$(date +%s%N)
    echo $(((end - begin) / starts / 1000))
}
echo "Start-up, mean of $starts starts:"
printf '  %-44s %6s us\n' "/bin/true" "$(per_start_us /bin/true)"
printf '  %-44s %6s us\n' "bitmaskcalc ${started[*]}" "$(per_start_us "$program" "${started[@]}")"
printf '  %-44s %6s us\n' "bitmaskcalc decode 'set dmflags 8056'" "$(per_start_us "$program" decode 'set dmflags 8056')"

# A configuration like a large server farm's: comments, other variables,
# joined commands, CRLF, and the calculators' variables with any value.
python3 - "$lines" >"$work/server.cfg" <<'PY'
import random, sys
random.seed(1)
# Each variable with the full value of its calculator; one value in a
# hundred holds bits that no box has.
masks = {"g_weaponDisable": 524286, "G_FORCEPOWERDISABLE": 262143, "dmflags": 8056}
masks.update({f"vk_adminControl{k}": 2147483647 for k in range(1, 6)})
variables = list(masks)
def value(variable):
    mask = masks[variable] if random.randrange(100) else 2147483647
    return random.randrange(0, 2**31) & mask
def setting(command, quote):
    variable = random.choice(variables)
    return f"{command} {variable} {quote}{value(variable)}{quote}"
templates = [
    lambda: setting("seta", '"'),
    lambda: setting("set", "") + " // kept for the cup",
    lambda: f'seta sv_hostname "Server {random.randrange(1000)}"; seta g_gametype {random.randrange(8)}\r',
    lambda: "// " + "comment " * random.randrange(1, 8),
    lambda: "\t" + setting("sets", "") + " ; set timelimit 20",
    lambda: "",
]
out = sys.stdout
for _ in range(int(sys.argv[1])):
    out.write(random.choice(templates)() + "\n")
PY
size=$(du -m "$work/server.cfg" | cut -f1)
echo "explain over $lines lines ($size MB):"
measure() {
    local label=$1
    shift
    # To a file, not /dev/null: GNU grep stops at the first match when it sees /dev/null.
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/report" 2>&1 || true
    read -r seconds kib < <(tail -1 "$work/time")
    printf '  %-44s %6s s %8s KiB peak\n' "$label" "$seconds" "$kib"
}
measure "bitmaskcalc explain" "$program" explain "$work/server.cfg"
measure "grep -c set" grep -c set "$work/server.cfg"
measure "grep -ciE (the commands that set a variable)" grep -ciE \
    '(set[asu]?[[:space:]]+)?(g_weapondisable|g_forcepowerdisable|dmflags|vk_admincontrol[1-5])[[:space:]]' "$work/server.cfg"
measure "wc -l" wc -l "$work/server.cfg"

# An edit of a 100 MB configuration beside what it must at least do: copy
# the file and make the copy durable (cp, then sync of the copy).
python3 - "$work/large.cfg" <<'PY'
import random, sys
random.seed(2)
with open(sys.argv[1], "w") as out:
    written = 0
    while written < 100 * 1024 * 1024:
        line = f'seta sv_hostname "Server {random.randrange(1000)}"; set g_gametype {random.randrange(8)} // kept\n'
        out.write(line)
        written += len(line)
    out.write('seta dmflags "8"\n')
PY
echo "edit of a $(du -m "$work/large.cfg" | cut -f1) MB configuration (the last line), medians of 3:"
median() { sort -n | sed -n 2p; }
for round in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$program" edit "$work/large.cfg" "$edited" --value $((8 + 8 * (round % 2))) >/dev/null
    cat "$work/time" >>"$work/edit.times"
    /usr/bin/time -f "%e %M" -o "$work/time" sh -c 'cp "$1" "$1.copy" && sync "$1.copy"' _ "$work/large.cfg"
    cat "$work/time" >>"$work/copy.times"
    rm -f "$work/large.cfg.copy"
done
printf '  %-44s %6s s %8s KiB peak\n' "bitmaskcalc edit" "$(cut -d' ' -f1 "$work/edit.times" | median)" \
    "$(cut -d' ' -f2 "$work/edit.times" | median)"
printf '  %-44s %6s s %8s KiB peak\n' "cp + sync of the copy" "$(cut -d' ' -f1 "$work/copy.times" | median)" \
    "$(cut -d' ' -f2 "$work/copy.times" | median)"
