#!/usr/bin/env bash
# The page of `bitmaskcalc serve`, as an admin who never opens a terminal
# meets it: fetches puppeteer-core (which drives Firefox ESR) and axe-core
# from the npm registry where build/web does not hold them yet, then drives
# Debian's Chromium, WebKitGTK and Firefox ESR over the page
# (tests/web/serve_test.py), WebKitGTK on an X server of its own. For each
# engine the test stands up its own scripted servers of every dialect, one
# address where nothing answers, a servers file with passwords beside it,
# and `bitmaskcalc serve` on a free loopback port.
#   serve_test.sh SOURCE_DIR BITMASKCALC
set -uo pipefail
source_dir=$(realpath "$1")
bitmaskcalc=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# axe-core's one file, straight from the npm registry's tarball, as the
# site's test has it: without it the audit is skipped, the rest goes on.
axe="$source_dir/build/web/axe.min.js"
[ -f "$axe" ] || { mkdir -p "$(dirname "$axe")" && /usr/bin/python3 - "$axe" <<'PY'; } || axe=""
import io, sys, tarfile, urllib.request
tarball = urllib.request.urlopen("https://registry.npmjs.org/axe-core/-/axe-core-4.14.1.tgz", timeout=60).read()
with tarfile.open(fileobj=io.BytesIO(tarball)) as archive:
    open(sys.argv[1], "wb").write(archive.extractfile("package/axe.min.js").read())
PY
[ -f "$axe" ] || axe=""
# puppeteer-core 24 (25 needs a newer node than Debian's), without the
# browser download it would otherwise attempt: it drives Debian's Firefox.
export FIREFOX_NODE_PREFIX="$source_dir/build/web/node"
export WEB_ENGINES=${WEB_ENGINES:-chromium webkit firefox}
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
xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$source_dir/tests/web/serve_test.py" \
    "$work" "$source_dir" "$bitmaskcalc" $axe
status=$?
[ -n "$missing" ] && { echo "$missing"; exit 1; }
exit $status
