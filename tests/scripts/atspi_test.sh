#!/usr/bin/env bash
# What a screen reader gets: each program runs in a D-Bus session of its own
# with the AT-SPI bus, and a small AT-SPI client reads and operates it.
set -uo pipefail
programs_dir=$1
source "$(dirname "$0")/common.sh"
start_xvfb
client="$(dirname "$0")/atspi_client.py"

# name | boxes | options | line after ALL | line after Reset
while IFS='|' read -r name boxes options all_line reset_line; do
    report=$(timeout 120 dbus-run-session -- /usr/bin/python3 "$client" "$programs_dir/$name" 2>"$work/$name.log")
    field() { sed -n "s/^$1: //p" <<<"$report"; }
    check "$name window role" "$(field window)" "frame"
    check "$name boxes" "$(field boxes)" "$boxes"
    check "$name boxes follow Toggle" "$(field 'box toggles')" "ok"
    check "$name options in screen order" "$(field options)" "$options"
    check "$name line after pressing ALL" "$(field 'after ALL')" "$all_line"
    check "$name line after pressing Reset" "$(field 'after Reset')" "$reset_line"
    [ -n "$report" ] || cat "$work/$name.log"
done <<'TABLE'
tolvane|31 AdminTele .. Who IP|Admin level1, Admin level2, Admin level3, Admin level4, Admin level5|set vk_adminControl1 "2147483647"|set vk_adminControl1 "0"
skerrin|18 Stun Baton .. Turret||set g_weaponDisable "524286"|set g_weaponDisable "0"
pallowen|18 Heal .. Saber Throw||set g_forcePowerDisable "262143"|set g_forcePowerDisable "0"
dunmerle|9 No Fall Damage .. Enable Macro Scanning||set dmflags "8056"|set dmflags "0"
TABLE

finish
