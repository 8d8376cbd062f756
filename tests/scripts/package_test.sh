#!/usr/bin/env bash
# Builds the Debian source and binary packages from a copy of the tree (the
# headless tests run during the build), then checks them as Debian would:
# lintian on the whole upload, the build log's hardening flags, each
# package's contents and dependencies, the manual pages, each program started
# from the unpacked package; and that a second build from another path, time
# zone and locale gives the same .deb files byte for byte.
#   package_test.sh SOURCE_DIR PACKAGES_DIR   (the packages stay there for the install test)
set -uo pipefail
source_dir=$1
packages=$2
source "$(dirname "$0")/common.sh"

TZ=UTC LC_ALL=C.UTF-8 "$source_dir/scripts/package" "$packages" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; echo "FAIL: the packages do not build"; exit 1; }
changes=$(ls "$packages"/*.changes)
grep -E "tests passed|tests failed" "$packages/build.log"

lintian --allow-root -EvIL +pedantic --profile debian "$changes" >"$work/lintian.txt" 2>&1
# Its spelling check reads a program's machine code as text too: three
# bytes of an instruction ("wtH") taken for a word, which any change of the
# code may bring or take away. A misspelt word of four letters or more
# stays a failure.
tags=$(grep -E '^[EWIP]: ' "$work/lintian.txt" | grep -vE '^I: [a-z-]+: spelling-error-in-binary [[:alpha:]]{3} ')
[ -z "$tags" ] && echo "ok: lintian prints no E, W, I or P tag (but a misspelling of three letters in machine code)" ||
    fail "lintian: $tags"
flags=$(blhc --bindnow "$packages/build.log" 2>&1)
[ $? -eq 0 ] && [ -z "$flags" ] && echo "ok: blhc" || fail "blhc: $flags"

# A manual page that exists and renders without a warning.
check_manual() {
    local manual="$root/usr/share/man/man1/$1.1.gz" warnings
    [ -f "$manual" ] || { fail "no manual page for $1"; return; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)
    [ -z "$warnings" ] && echo "ok: $1 manual" || fail "$1 manual: $warnings"
}
# Each binary package carries the MIT (Expat) licence and the changelog.
check_documents() {
    local doc="$root/usr/share/doc/$1"
    grep -q "^License: Expat" "$doc/copyright" && grep -q "Copyright: 2026 The bitmask calculators developers" "$doc/copyright" ||
        fail "$1: the copyright file does not name the MIT (Expat) licence"
    [ -f "$doc/changelog.gz" ] && echo "ok: $1 documents" || fail "$1: no changelog"
}

deb="$packages/bitmask-calculators_1.0.0_amd64.deb"
info=$(dpkg-deb -f "$deb" Version Depends Recommends Suggests)
grep -q "^Version: 1.0.0$" <<<"$info" || fail "version: $info"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
    grep -q "Depends:.*$library" <<<"$info" || fail "no dependency on $library"
done
grep -q "^Recommends: qt6-wayland$" <<<"$info" || fail "qt6-wayland not recommended"
grep -q "^Suggests: bitmaskcalc$" <<<"$info" || fail "bitmaskcalc not suggested"

root="$work/windows"
dpkg-deb -x "$deb" "$root"
check_documents bitmask-calculators
[ -e "$root/usr/bin/bitmaskcalc" ] && fail "the windows' package carries bitmaskcalc"
mapfile -t programs < <("$source_dir/scripts/calculators")
[ -f "$root/usr/share/icons/hicolor/32x32/apps/bitmask-calculators.png" ] || fail "no icon"
[ -e "$root/usr/bin/render-windows" ] && fail "the developers' renderer is in the package"
for i in "${!programs[@]}"; do
    program=${programs[$i]}
    desktop="$root/usr/share/applications/net.bitmaskcalc.${program^}.desktop"
    metainfo="$root/usr/share/metainfo/net.bitmaskcalc.${program^}.metainfo.xml"
    [ -x "$root/usr/bin/$program" ] || fail "no program $program"
    desktop-file-validate "$desktop" || fail "$desktop"
    grep -q "^Exec=$program$" "$desktop" || fail "$desktop does not start $program"
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$metainfo"
    check_manual "$program"
    # A program that is still running after a few seconds has started and opened its window.
    QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/$program" >/dev/null 2>&1
    [ $? -eq 124 ] && echo "ok: $program runs" || fail "$program did not keep running"
done

# The companion alone: what a headless server installs, with no toolkit, X or fonts.
deb="$packages/bitmaskcalc_1.0.0_amd64.deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "bitmaskcalc depends: $depends"
grep -qiE 'qt|x11|xcb|libx|font|wayland|libgl|libegl' <<<"$depends" && fail "bitmaskcalc depends on a desktop package: $depends"
root="$work/companion"
dpkg-deb -x "$deb" "$root"
check_documents bitmaskcalc
check "the companion's package holds the companion only" "$(ls "$root/usr/bin")" "bitmaskcalc"
companion="$root/usr/bin/bitmaskcalc"
# The servers page in the menu: bitmaskcalc serve in a terminal window of its own.
desktop="$root/usr/share/applications/net.bitmaskcalc.GameServers.desktop"
desktop-file-validate "$desktop" || fail "$desktop"
grep -q "^Name=Game servers$" "$desktop" && grep -q "^Exec=bitmaskcalc serve --open$" "$desktop" &&
    grep -q "^Terminal=true$" "$desktop" && echo "ok: the Game servers entry" || fail "$desktop: $(cat "$desktop")"
[ -e "$work/windows/usr/share/applications/net.bitmaskcalc.GameServers.desktop" ] &&
    fail "the windows' package carries the Game servers entry too"
check "bitmaskcalc from the package" "$("$companion" encode dunmerle "no fall damage")" 'set dmflags "8"'
check_manual bitmaskcalc
completion="$root/usr/share/bash-completion/completions/bitmaskcalc"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc show p); COMP_CWORD=2; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes calculator names" "$completed" "pallowen"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc e); COMP_CWORD=1; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes commands" "$completed" "encode explain edit"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc edit --dry-run server.cfg s); COMP_CWORD=4; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes the calculator of an edit" "$completed" "skerrin"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc apply --dry-run game.example.org:29070 d); COMP_CWORD=4; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes the calculator of an apply" "$completed" "dunmerle"
completed=$(bash -c 'source "$1"; COMP_WORDS=(bitmaskcalc pick t); COMP_CWORD=2; _bitmaskcalc; echo "${COMPREPLY[*]}"' _ "$completion")
check "bash completes the calculator of a pick" "$completed" "tolvane"
# The picker's curses library comes with the package, as on every server.
grep -q "libncursesw6" <<<"$depends" || fail "bitmaskcalc does not depend on libncursesw6: $depends"
"$companion" pick skerrin </dev/null >/dev/null 2>&1
check "the packaged picker without a terminal (status)" "$?" 2

# Reproducible: the binaries again, from another path, time zone and locale.
TZ=Pacific/Kiritimati LC_ALL=C DEB_BUILD_OPTIONS=nocheck "$source_dir/scripts/package" "$work/again" -b >"$work/again.log" 2>&1 ||
    { cat "$work/again.log"; fail "the second build failed"; }
for deb in "$packages"/*.deb; do
    name=$(basename "$deb")
    cmp -s "$deb" "$work/again/$name" && echo "ok: $name is reproducible" || fail "$name differs in a second build"
done

finish
