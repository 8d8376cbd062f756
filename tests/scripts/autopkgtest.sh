#!/usr/bin/env bash
# Installs the packages built by the package test on this machine, runs
# their own tests (debian/tests) with autopkgtest's null runner, and purges
# them again. Skipped where either package was installed before: the test
# must not take away a copy that someone put there.
set -uo pipefail
packages=$1
installed=()
for package in bitmask-calculators bitmaskcalc; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && installed+=("$package")
done
if [ ${#installed[@]} -gt 0 ]; then
    echo "skipped: ${installed[*]} already installed here"
    exit 77
fi
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

"${as_root[@]}" autopkgtest "$packages"/*.changes -- null
status=$?
"${as_root[@]}" dpkg --purge bitmask-calculators bitmaskcalc >/dev/null
for package in bitmask-calculators bitmaskcalc; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
        { echo "FAIL: $package is still installed"; status=1; }
done
exit $status
