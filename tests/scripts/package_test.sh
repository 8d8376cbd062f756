#!/usr/bin/env bash
# Builds the Debian package, checks its contents and metadata, runs lintian
# on it, validates its desktop entries, AppStream files and manual pages, and
# starts each program from the unpacked package.
set -uo pipefail
build=$1
source "$(dirname "$0")/common.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null || { echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/*.deb)
echo "package: $(basename "$deb")"

info=$(dpkg-deb -f "$deb" Package Version Depends Recommends)
grep -q "^Version: 1.0.0$" <<<"$info" || fail "version: $info"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
    grep -q "Depends:.*$library" <<<"$info" || fail "no dependency on $library"
done

grep -q "^Recommends:.*qt6-wayland" <<<"$info" || fail "qt6-wayland not recommended"

# Debian's own check of the package: no error, no warning.
lintian --allow-root --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1
complaints=$(grep -E '^[EW]: ' "$work/lintian.txt")
[ -z "$complaints" ] && echo "ok: lintian" || fail "lintian: $complaints"

# A manual page that exists and renders without a warning.
check_manual() {
    local manual="$work/root/usr/share/man/man1/$1.1.gz" warnings
    [ -f "$manual" ] || { fail "no manual page for $1"; return; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] && echo "ok: $1 manual" || fail "$1 manual: $warnings"
}

dpkg-deb -x "$deb" "$work/root"
doc="$work/root/usr/share/doc/bitmask-calculators"
grep -q "^License: Expat" "$doc/copyright" && grep -q "Copyright: 2026 The bitmask calculators developers" "$doc/copyright" ||
    fail "the copyright file does not name the MIT (Expat) licence"
[ -f "$doc/changelog.gz" ] || fail "no changelog"
programs=(tolvane skerrin pallowen dunmerle)
ids=(Tolvane Skerrin Pallowen Dunmerle)
[ -f "$work/root/usr/share/icons/hicolor/32x32/apps/bitmask-calculators.png" ] || fail "no icon"
for i in "${!programs[@]}"; do
    program=${programs[$i]}
    desktop="$work/root/usr/share/applications/net.bitmaskcalc.${ids[$i]}.desktop"
    metainfo="$work/root/usr/share/metainfo/net.bitmaskcalc.${ids[$i]}.metainfo.xml"
    [ -x "$work/root/usr/bin/$program" ] || fail "no program $program"
    desktop-file-validate "$desktop" || fail "$desktop"
    grep -q "^Exec=$program$" "$desktop" || fail "$desktop does not start $program"
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$metainfo"
    check_manual "$program"
    # A program that is still running after a few seconds has started and opened its window.
    QT_QPA_PLATFORM=offscreen timeout 3 "$work/root/usr/bin/$program" >/dev/null 2>&1
    [ $? -eq 124 ] && echo "ok: $program runs" || fail "$program did not keep running"
done

companion="$work/root/usr/bin/bitmaskcalc"
[ -x "$companion" ] || fail "no program bitmaskcalc"
check "bitmaskcalc from the package" "$("$companion" encode dunmerle "no fall damage")" 'set dmflags "8"'
check_manual bitmaskcalc
completion="$work/root/usr/share/bash-completion/completions/bitmaskcalc"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc show p); COMP_CWORD=2; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes calculator names" "$completed" "pallowen"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc e); COMP_CWORD=1; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes commands" "$completed" "encode explain"

finish
