# Debian packages the project needs, by purpose. Sourced by the scripts.
# The build's list matches debian/control's Build-Depends (the package test
# fails when a build dependency is missing from the lists).
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libcli11-dev nlohmann-json3-dev libasio-dev libboost-dev libtomlplusplus-dev libncurses-dev fonts-liberation fonts-dejavu-core)
# dpkg-buildpackage checks build-essential; the package build runs the tests
# that need the DejaVu faces.
PACKAGING_PACKAGES=(build-essential dpkg-dev debhelper fonts-dejavu-extra)
TEST_PACKAGES=("${PACKAGING_PACKAGES[@]}" acl attr xvfb xauth xdotool xclip imagemagick desktop-file-utils appstream blhc autopkgtest binutils-mingw-w64-x86-64 strace valgrind weston qt6-wayland dbus at-spi2-core python3-pyatspi lintian man-db clang libclang-rt-14-dev)
# The Windows programs, cross-compiled, and the Windows release files.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 libcli11-dev nlohmann-json3-dev libasio-dev libboost-dev libtomlplusplus-dev python3 nsis zip)
# Running them on Linux: Wine on Xvfb, with Wine's own "MS Sans Serif".
WINE_PACKAGES=(wine wine64 fonts-wine xvfb xauth xdotool xclip imagemagick)
TEST_PACKAGES+=("${WINDOWS_PACKAGES[@]}" "${WINE_PACKAGES[@]}")
# A real game server for the remote console's tests (its game data is some
# 420 MB), started on a loopback port.
TEST_PACKAGES+=(openarena-server)
# The picker in a real terminal emulator, read back as a screen, and over a
# real SSH connection to a server on a loopback port.
TEST_PACKAGES+=(tmux python3-pyte openssh-server openssh-client)
# The commands' transcripts: a session at a terminal, each command's every word.
TEST_PACKAGES+=(python3-cram curl)
BENCH_PACKAGES=(libbenchmark-dev time python3 openarena-server qstat bc)
# The browser's site: the module from Debian's emscripten (its node modules
# from node-acorn, which it depends on), the web fonts from Debian's
# Liberation faces, icons scaled from the project's own.
WEB_PACKAGES=(cmake ninja-build emscripten woff2 fonts-liberation imagemagick zip python3)
# Testing it in three engines: Debian's Chromium and WebKitGTK driven by
# Selenium over their own drivers, Firefox ESR by puppeteer-core from the npm
# registry (Debian has no geckodriver), which needs node and npm (a node
# from elsewhere may bring its own npm, which Debian's would conflict with).
WEB_TEST_PACKAGES=("${WEB_PACKAGES[@]}" chromium chromium-driver python3-selenium webkit2gtk-driver firefox-esr nodejs)
command -v npm >/dev/null || WEB_TEST_PACKAGES+=(npm)
TEST_PACKAGES+=("${WEB_TEST_PACKAGES[@]}")
