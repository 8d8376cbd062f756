The site's front page as web/frontpage.mjs writes it (as build-web runs it:
the site folder, the template, the folder of downloads in the site), over a
small site of its own: a stand-in for the module that lists two
calculators, and their pictures' headers. Then build-web's refusals, which
come before anything is built.

  $ . "$TESTDIR/setup.sh"
  $ root=$TESTDIR/../..
  $ mkdir site
  $ : >site/calculators.wasm
  $ cat >site/calculators.mjs <<'EOF'
  > export default async () => ({
  >     ccall: (name) => name === 'bmc_list' && JSON.stringify([
  >         ['tolvane', 'Vornak - Tolvane', ['vk_adminControl1', 'vk_adminControl2', 'vk_adminControl5'], 20],
  >         ['skerrin', 'Skerrin & "Co" <x>', ['g_weaponDisable'], 18]]),
  > });
  > EOF
  $ /usr/bin/python3 -c 'import struct
  > for name, width, height in (("tolvane", 417, 385), ("skerrin", 300, 2)):
  >     open(f"site/{name}.png", "wb").write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I4sII", 13, b"IHDR", width, height))'
  $ frontpage() {  # DOWNLOADS...: the front page written, with those files published
  >     rm -rf site/downloads site/index.html && mkdir site/downloads
  >     for file in "$@"; do head -c "${file#*=}" /dev/zero >"site/downloads/${file%=*}"; done
  >     NODE_PATH=/usr/share/nodejs node "$root/web/frontpage.mjs" site "$root/web/index.html.in" site/downloads
  > }
  $ programs() {  # the downloads section of the page, as written
  >     sed -n '/<h2>The programs<\/h2>/,/<\/ul>/p' site/index.html
  > }

Each calculator's card: its page, its picture's size from the PNG's
header, its name, what it sets (the first and last of several levels) and
its boxes; every text the list gives escaped.

  $ frontpage
  $ sed -n '/<ul class="calculators">/,/<\/ul>/p; /<select/,/<\/select>/p' site/index.html
  <ul class="calculators">
  <li><a href="tolvane.html"><img src="tolvane.png" width="417" height="385" alt="The window of Vornak - Tolvane" decoding="async"><span class="name">Tolvane</span></a><span class="sets">sets <code>vk_adminControl1</code> … <code>vk_adminControl5</code> (3 levels): 20 boxes</span></li>
  <li><a href="skerrin.html"><img src="skerrin.png" width="300" height="2" alt="The window of Skerrin &amp; &quot;Co&quot; &lt;x&gt;" decoding="async"><span class="name">Skerrin</span></a><span class="sets">sets <code>g_weaponDisable</code>: 18 boxes</span></li>
  </ul>
  <select id="calculator"><option value="">(named by the line)</option>
  <option value="tolvane">tolvane</option>
  <option value="skerrin">skerrin</option>
  </select>

With every release file: each offered from downloads/, said for whom it
is, in this order whatever the names' order, with its size in KiB rounded
up.

  $ frontpage bitmaskcalc_1.0.0_amd64.deb=1 bitmask-calculators_1.0.0_amd64.deb=1024 \
  >     bitmask-calculators-1.0.0-windows-x64.zip=1025 bitmask-calculators-1.0.0-windows-x64-setup.exe=3000000
  $ programs
  <h2>The programs</h2>
  <ul class="downloads">
  <li><a href="downloads/bitmask-calculators-1.0.0-windows-x64-setup.exe" download>Windows: the installer (the four calculators and bitmaskcalc, with Start-menu shortcuts)</a> (<code>bitmask-calculators-1.0.0-windows-x64-setup.exe</code>, 2930 KiB)</li>
  <li><a href="downloads/bitmask-calculators-1.0.0-windows-x64.zip" download>Windows: the portable programs, in a zip (unpack and run)</a> (<code>bitmask-calculators-1.0.0-windows-x64.zip</code>, 2 KiB)</li>
  <li><a href="downloads/bitmask-calculators_1.0.0_amd64.deb" download>Debian and Ubuntu: the four calculators' windows</a> (<code>bitmask-calculators_1.0.0_amd64.deb</code>, 1 KiB)</li>
  <li><a href="downloads/bitmaskcalc_1.0.0_amd64.deb" download>Debian and Ubuntu: bitmaskcalc alone, for a headless server</a> (<code>bitmaskcalc_1.0.0_amd64.deb</code>, 1 KiB)</li>
  </ul>

With some: those, and no word of the others. Files that are no release
file beside them (notes, a checksum, another program's package or zip, a
debug package, a name that only looks like one) are not offered.

  $ frontpage bitmaskcalc_1.0.0_amd64.deb=10 bitmask-calculators-1.0.0-windows-x64.zip=10 notes.txt=10 \
  >     bitmaskcalc_1.0.0_amd64.deb.sha256=10 other_1.0.0_amd64.deb=10 xbitmaskcalc_1.0.0_amd64.deb=10 \
  >     bitmask-calculators-1.0.0-windows-x64.zip.part=10 bitmask-calculators-1.0.0-windows-x86.zip=10 \
  >     other-1.0.0-windows-x64.zip=10 other-1.0.0-windows-x64-setup.exe=10 bitmask-calculators-dbgsym_1.0.0_amd64.deb=10
  $ programs
  <h2>The programs</h2>
  <ul class="downloads">
  <li><a href="downloads/bitmask-calculators-1.0.0-windows-x64.zip" download>Windows: the portable programs, in a zip (unpack and run)</a> (<code>bitmask-calculators-1.0.0-windows-x64.zip</code>, 1 KiB)</li>
  <li><a href="downloads/bitmaskcalc_1.0.0_amd64.deb" download>Debian and Ubuntu: bitmaskcalc alone, for a headless server</a> (<code>bitmaskcalc_1.0.0_amd64.deb</code>, 1 KiB)</li>
  </ul>

With none, with only files that are no release file, and without a folder
of downloads at all (build-web without --downloads): no downloads section,
and nothing of the template left unfilled.

  $ frontpage
  $ grep -c -e downloads -e 'The programs' -e @ site/index.html
  0
  [1]
  $ frontpage notes.txt=10 bitmaskcalc_1.0.0_amd64.deb.sha256=10
  $ grep -c -e downloads -e 'The programs' -e @ site/index.html
  0
  [1]
  $ NODE_PATH=/usr/share/nodejs node "$root/web/frontpage.mjs" site "$root/web/index.html.in"
  $ grep -c -e downloads -e 'The programs' -e @ site/index.html
  0
  [1]
  $ sed -n '/<div id="decoded"/,$p' site/index.html
  <div id="decoded" role="status"></div>
  
  </main>
  </body>
  </html>

build-web's refusals, each said before anything is built: run here from a
copy of the script in a tree of its own, where the build's first step
(installing the packages it needs) says it began, and stops.

  $ mkdir -p tree/scripts elsewhere/releases
  $ cp "$root/scripts/build-web" tree/scripts/
  $ : >tree/scripts/packages.sh
  $ printf '#!/bin/sh\necho "the build began"\nexit 1\n' >tree/scripts/install-deps
  $ chmod +x tree/scripts/install-deps
  $ : >elsewhere/notes.txt
  $ cd elsewhere
  $ build_web() {  # its standard output, then its standard error after "! "
  >     "$TESTTMP/tree/scripts/build-web" "$@" >"$TESTTMP/.out" 2>"$TESTTMP/.err"
  >     local status=$?
  >     shown <"$TESTTMP/.out"
  >     shown <"$TESTTMP/.err" | sed 's/^/! /'
  >     return $status
  > }

A folder of downloads named from the caller's folder, which is there: the
build begins. One that is not there, or a file: refused, the folder named
as looked for, from the caller's folder.

  $ build_web --downloads releases
  the build began
  [1]
  $ build_web --downloads releases/ --into site
  the build began
  [1]
  $ build_web --downloads missing
  ! build-web: --downloads missing: there is no folder $TESTTMP/elsewhere/missing
  [2]
  $ build_web --into site --downloads ../missing
  ! build-web: --downloads ../missing: there is no folder $TESTTMP/missing
  [2]
  $ build_web --downloads notes.txt
  ! build-web: --downloads notes.txt: there is no folder $TESTTMP/elsewhere/notes.txt
  [2]

A folder to build into that is a file; an option without its folder; an
argument it does not know.

  $ build_web --into notes.txt
  ! build-web: --into notes.txt: $TESTTMP/elsewhere/notes.txt is no folder
  [2]
  $ build_web --downloads
  ! build-web: --downloads needs a folder
  [2]
  $ build_web --downloads ''
  ! build-web: --downloads needs a folder
  [2]
  $ build_web --downloads releases --into
  ! build-web: --into needs a folder
  [2]
  $ build_web releases
  ! build-web: unknown argument releases (scripts/build-web [--downloads DIR] [--into DIR])
  [2]
  $ build_web --downloads=releases
  ! build-web: unknown argument --downloads=releases (scripts/build-web [--downloads DIR] [--into DIR])
  [2]
