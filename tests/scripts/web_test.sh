#!/usr/bin/env bash
# The browser's site: builds it (scripts/build-web) into a scratch folder,
# leaving the user's build/web/ as it was, fetches axe-core and
# puppeteer-core (which drives Firefox ESR) from the npm registry, then
# drives Debian's Chromium, WebKitGTK and Firefox ESR over it
# (tests/web/web_test.py), WebKitGTK on an X server of its own.
#   web_test.sh SOURCE_DIR PRINT_LAYOUT BITMASKCALC
set -uo pipefail
source_dir=$(realpath "$1")
print_layout=$2
bitmaskcalc=$3
# Built into a folder of the test's own, never the user's build/web/site
# (which a user may publish), and named from that folder by relative
# paths, as a user calling the script from elsewhere names them. Published
# with the release files: stand-ins named as they are, and a file that is
# none of them, which the front page must not offer.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
downloads="$work/downloads"
mkdir "$downloads"
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
published=()
for file in "bitmask-calculators-$version-windows-x64-setup.exe|Windows: the installer (the four calculators and bitmaskcalc, with Start-menu shortcuts)" \
    "bitmask-calculators-$version-windows-x64.zip|Windows: the portable programs, in a zip (unpack and run)" \
    "bitmask-calculators_${version}_amd64.deb|Debian and Ubuntu: the four calculators' windows" \
    "bitmaskcalc_${version}_amd64.deb|Debian and Ubuntu: bitmaskcalc alone, for a headless server"; do
    echo "stand-in for ${file%%|*}" >"$downloads/${file%%|*}"
    published+=("${file#*|}|${file%%|*}|stand-in for ${file%%|*}")
done
echo "not a release file" >"$downloads/notes.txt"
export WEB_DOWNLOADS=$(/usr/bin/python3 -c 'import json, sys
print(json.dumps([[words, file, content + "\n"] for words, file, content in (a.split("|") for a in sys.argv[1:])]))' "${published[@]}")
users_own() { find "$source_dir/build/web/site" "$source_dir/build/web/release" -printf '%p %s %T@\n' 2>/dev/null | sort; }
before=$(users_own)
(cd "$work" && "$source_dir/scripts/build-web" --downloads downloads --into out) >"$work/build-web.log" 2>&1 ||
    { tail -30 "$work/build-web.log"; echo "FAIL: the site's build"; exit 1; }
site="$work/out/site"
shell_failures=0
[ "$(users_own)" = "$before" ] && echo "ok: the user's own site and zip in build/web are left as they were" ||
    { echo "FAIL: the test's build wrote into the user's build/web/site or build/web/release"; shell_failures=1; }
# The zip beside the site, of the site as built.
zipped=$(/usr/bin/python3 -c 'import sys, zipfile
print("\n".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")))' \
    "$work/out/release/bitmask-calculators-$version-web.zip" | LC_ALL=C sort)
built=$(cd "$work/out" && find site -type f | LC_ALL=C sort)
[ -n "$built" ] && [ "$zipped" = "$built" ] && echo "ok: the zip beside the site holds the site, file for file" ||
    { echo "FAIL: the zip in $work/out/release is not of the site"; shell_failures=1; }
# The downloads are fetched when asked for, never stored for offline use;
# published without them, the front page offers none.
grep -q downloads "$site/sw.js" && { echo "FAIL: the service worker stores the downloads"; shell_failures=1; } ||
    echo "ok: the service worker stores no download"
cp -r "$site" "$work/bare-site"
NODE_PATH=/usr/share/nodejs node "$source_dir/web/frontpage.mjs" "$work/bare-site" "$source_dir/web/index.html.in"
grep -q 'class="downloads"' "$work/bare-site/index.html" &&
    { echo "FAIL: a site without downloads offers some"; shell_failures=1; } ||
    echo "ok: a site published without the programs offers none"
# axe-core's one file, straight from the npm registry's tarball: no npm needed.
axe="$source_dir/build/web/axe.min.js"
[ -f "$axe" ] || /usr/bin/python3 - "$axe" <<'PY' || axe=""
import io, sys, tarfile, urllib.request
tarball = urllib.request.urlopen("https://registry.npmjs.org/axe-core/-/axe-core-4.14.1.tgz", timeout=60).read()
with tarfile.open(fileobj=io.BytesIO(tarball)) as archive:
    open(sys.argv[1], "wb").write(archive.extractfile("package/axe.min.js").read())
PY
[ -f "$axe" ] || axe=""
# puppeteer-core 24 (25 needs a newer node than Debian's), without the
# browser download it would otherwise attempt: it drives Debian's Firefox,
# and only Firefox. Without it, the other engines are still driven, and the
# test fails at the end for the one it could not.
export FIREFOX_NODE_PREFIX="$source_dir/build/web/node"
export WEB_ENGINES=${WEB_ENGINES:-chromium webkit firefox phone}
missing=""
if [[ " $WEB_ENGINES " == *" firefox "* ]] && [ ! -d "$FIREFOX_NODE_PREFIX/node_modules/puppeteer-core" ]; then
    mkdir -p "$FIREFOX_NODE_PREFIX"
    if ! PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$FIREFOX_NODE_PREFIX" --no-audit --no-fund --loglevel=error \
        puppeteer-core@24 >/dev/null; then
        missing="FAIL: firefox not driven: puppeteer-core could not be fetched from the npm registry"
        WEB_ENGINES=$(echo " $WEB_ENGINES " | sed 's/ firefox / /')
        echo "$missing (the other engines go on)"
    fi
fi
# Debian's python, whichever comes first on PATH: Selenium is Debian's.
xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$source_dir/tests/web/web_test.py" \
    "$site" "$source_dir" "$print_layout" "$bitmaskcalc" $axe
status=$?
[ -n "$missing" ] && { echo "$missing"; exit 1; }
[ "$shell_failures" -eq 0 ] || exit 1
exit $status
