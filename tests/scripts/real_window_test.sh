#!/usr/bin/env bash
# Starts each built calculator in a real X server (Xvfb, no window manager),
# checks what a user sees in a screenshot, clicks with xdotool and reads the
# copied line from the real clipboard.
set -uo pipefail
programs_dir=$1
source "$(dirname "$0")/common.sh"
start_xvfb

pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
count_colour() { convert "$work/shot.png" -crop "$1" +repage txt:- | grep -c "$2"; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.2; }
copied_line() {
    click "$output_x" "$output_y"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null
}

# name | title | client height | rule ys | Reset left,top | ALL left,top | output left,top |
# heading colour and box (or banner box) | a box's point (its right end, 3 px inside) | its line |
# ALL's line | Reset's line
while IFS='|' read -r name title height rules reset all output decoration box box_line all_line reset_line; do
    echo "== $name"
    "$programs_dir/$name" >/dev/null 2>&1 &
    pid=$!
    wid=$(wait_for_window "$title")
    [ -z "$wid" ] && { fail "$name: no window"; continue; }
    sleep 0.5
    check "$name title" "$(xdotool getwindowname "$wid")" "$title"
    check "$name client size" "$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')" "470x$height"

    import -window "$wid" "$work/shot.png"
    IFS=, read -r reset_x reset_y <<<"$reset"
    IFS=, read -r all_x all_y <<<"$all"
    IFS=, read -r output_x output_y <<<"$output"
    check "$name background" "$(pixel 2 $((output_y - 3)))" "#000000"
    for y in $rules; do
        for x in 0 235 469; do check "$name rule at $x,$y" "$(pixel "$x" "$y")" "#FFFFFF"; done
    done
    for corner in "$reset_x,$((reset_y + 8))" "$((reset_x + 56)),$((reset_y + 8))" "$all_x,$all_y"; do
        check "$name frame at $corner" "$(pixel "${corner%,*}" "${corner#*,}")" "#FFFFFF"
    done
    check "$name Reset face" "$(pixel $((reset_x + 4)) $((reset_y + 4)))" "#404040"
    check "$name ALL face" "$(pixel $((all_x + 4)) $((all_y + 12)))" "#404040"
    check "$name output face" "$(pixel $((output_x + 4)) $((output_y + 9)))" "#404040"
    colour=${decoration%% *}
    shown=$(count_colour "${decoration#* }" "$colour")
    [ "$shown" -gt 20 ] && echo "ok: $name $colour shows" || fail "$name: $colour shows in $shown pixels"

    output_x=$((output_x + 200)) output_y=$((output_y + 9))
    check "$name first line" "$(copied_line)" "${box_line%%=*}"
    click ${box/,/ }
    check "$name after a box" "$(copied_line)" "${box_line#*=}"
    click "$all_x" "$((all_y + 8))"
    check "$name after ALL" "$(copied_line)" "$all_line"
    click "$((reset_x - 1))" "$((reset_y - 1))"
    check "$name after Reset on its frame's outermost pixel" "$(copied_line)" "$reset_line"
    kill "$pid"; wait "$pid" 2>/dev/null; pid=""
done <<'TABLE'
tolvane|Vornak - Tolvane|288|224 256|328,200|392,200|8,264|#FF0000 233x49+96+8|293,136|set vk_adminControl1 "0"=set vk_adminControl1 "8192"|set vk_adminControl1 "2147483647"|set vk_adminControl1 "0"
skerrin|Skerrin|216|184|328,160|392,160|8,192|#FF0000 337x37+72+0|77,120|set g_weaponDisable "0"=set g_weaponDisable "8"|set g_weaponDisable "524286"|set g_weaponDisable "0"
pallowen|Pallowen|201|168|328,144|392,144|8,176|#00C0C0 369x37+56+0|77,88|set g_forcePowerDisable "0"=set g_forcePowerDisable "1"|set g_forcePowerDisable "262143"|set g_forcePowerDisable "0"
dunmerle|Dunmerle|192|160|328,136|392,136|8,168|#00FF00 369x37+88+0|101,88|set dmflags "0"=set dmflags "8"|set dmflags "8056"|set dmflags "0"
TABLE

echo "== tolvane levels"
"$programs_dir/tolvane" >/dev/null 2>&1 &
pid=$!
wid=$(wait_for_window "Vornak - Tolvane")
output_x=208 output_y=273
sleep 0.3
# Options at their right ends, the label-buttons on their frames' outermost pixels.
while IFS='|' read -r what x y line; do
    click "$x" "$y"
    check "tolvane after $what" "$(copied_line)" "$line"
done <<'STEPS'
Admin level3|269|240|set vk_adminControl3  "0"
Slay|230|136|set vk_adminControl3  "8192"
Admin level2|181|240|set vk_adminControl2  "8192"
Reset|385|217|set vk_adminControl1  "0"
Admin level5|445|240|set vk_adminControl5  "0"
ALL|449|199|set vk_adminControl5  "2147483647"
Admin level4|357|240|set vk_adminControl4  "2147483647"
STEPS
kill "$pid"; wait "$pid" 2>/dev/null; pid=""

echo "== arguments are ignored"
printf 'QWidget { background: red; font-size: 30px; }\n' >"$work/style.qss"
shoot() {
    local picture=$1
    shift
    "$programs_dir/skerrin" "$@" >/dev/null 2>&1 &
    pid=$!
    wid=$(wait_for_window Skerrin)
    sleep 0.5
    import -window "$wid" "$work/$picture.png"
    kill "$pid"; wait "$pid" 2>/dev/null; pid=""
}
shoot plain
shoot with-arguments -stylesheet "$work/style.qss" -reverse -title Other --help
differ=$(compare -metric AE "$work/plain.png" "$work/with-arguments.png" null: 2>&1)
check "skerrin -stylesheet FILE -reverse looks like skerrin (differing pixels)" "$differ" "0"

finish
