#!/usr/bin/env bash
# Compiles each program's Windows resource script and reads back the icon
# and the version block it carries.
set -uo pipefail
generated=$1
source "$(dirname "$0")/common.sh"

for program in $("$(dirname "$0")/../../scripts/calculators"); do
    script="$generated/$program/$program.rc"
    x86_64-w64-mingw32-windres --preprocessor=cpp -i "$script" -O res -o "$work/$program.res" ||
        { fail "$script does not compile"; continue; }
    back=$(x86_64-w64-mingw32-windres -i "$work/$program.res" -O rc)
    for expected in "FILEVERSION 1, 0, 0, 0" "PRODUCTVERSION 1, 0, 0, 0" '"FileVersion", "1.00"' \
        '"ProductVersion", "1.00"' '"OriginalFilename", "'"$program"'.exe"' "RT_GROUP_ICON"; do
        grep -qF "$expected" <<<"$back" || fail "$program: no $expected"
    done
    title=$(grep -o '"ProductName", "[A-Za-z]*"' <<<"$back")
    [ "${title,,}" == "\"productname\", \"$program\"" ] && echo "ok: $program $title" || fail "$program: $title"
done

finish
