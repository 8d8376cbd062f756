#!/usr/bin/env bash
# The browser's site: builds it (scripts/build-web), fetches axe-core from
# the npm registry for the accessibility audit, then drives Debian's Chromium
# over it (tests/web/web_test.py).
#   web_test.sh SOURCE_DIR PRINT_LAYOUT
set -uo pipefail
source_dir=$(realpath "$1")
print_layout=$2
"$source_dir/scripts/build-web" >/tmp/build-web.$$.log 2>&1 || { tail -30 /tmp/build-web.$$.log; echo "FAIL: the site's build"; exit 1; }
rm -f /tmp/build-web.$$.log
# axe-core's one file, straight from the npm registry's tarball: no npm needed.
axe="$source_dir/build/web/axe.min.js"
[ -f "$axe" ] || /usr/bin/python3 - "$axe" <<'PY' || axe=""
import io, sys, tarfile, urllib.request
tarball = urllib.request.urlopen("https://registry.npmjs.org/axe-core/-/axe-core-4.14.1.tgz", timeout=60).read()
with tarfile.open(fileobj=io.BytesIO(tarball)) as archive:
    open(sys.argv[1], "wb").write(archive.extractfile("package/axe.min.js").read())
PY
[ -f "$axe" ] || axe=""
# Debian's python, whichever comes first on PATH: Selenium is Debian's.
exec /usr/bin/python3 "$source_dir/tests/web/web_test.py" "$source_dir/build/web/site" "$source_dir" "$print_layout" $axe
