#!/usr/bin/env bash
# Builds EVantor for 64-bit Windows with Debian's mingw-w64 and checks it
# under Wine: every test program on the offscreen and on the windows platform
# plugin (the latter in a virtual X display with a window manager), the code
# page tests under a Cyrillic and a Japanese locale, the end-to-end run of
# evantor.exe, and the installer.
#
#   scripts/windows-check.sh            all of it
#   scripts/windows-check.sh document   the document layer's tests only, on a
#                                       Qt of QtCore alone (minutes, not an hour)
#
# The static Qt it links comes from scripts/windows-qt.sh, which builds it
# once per machine into ${EVANTOR_QT_CACHE:-/var/cache/evantor}, or from
# EVANTOR_QT_PREFIX. The build
# lands in ${EVANTOR_WINDOWS_BUILD:-build-windows}: evantor/src/app/evantor.exe,
# and the installer and ZIP in evantor/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EVANTOR_WINDOWS_BUILD:-$root/build-windows}
scope=${1:-all}
case $scope in
  all|document) ;;
  *) echo "usage: $0 [document]" >&2; exit 2 ;;
esac
started=$(date +%s)
step() { echo "== windows-check: $* ($(( $(date +%s) - started )) s)"; }

step "packages"
# fonts-wine brings Windows' own font names, "MS Sans Serif" among them.
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  wine wine64 fonts-wine xz-utils ca-certificates \
  xvfb xauth x11-utils xdotool xclip openbox imagemagick nsis

step "Qt for mingw-w64"
# The cached Qt's own toolchain file chainloads the one it was built with,
# named by the path of the clone that built it, which may be gone: every
# clone names its own, of the same contents (the cache key holds them).
chainload=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
if [ -n "${EVANTOR_QT_PREFIX:-}" ]; then
  qt=$EVANTOR_QT_PREFIX     # a static mingw-w64 Qt of your own
  chainload=()
elif [ "$scope" = document ]; then
  qt=$("$root/scripts/windows-qt.sh" core)
  cat "$qt/.complete"
else
  qt=$("$root/scripts/windows-qt.sh")
  cat "$qt/.complete"
fi
export WINEPREFIX=$build/wine WINEDEBUG=-all
# No Wine menus copied into the host's desktop.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

# The code page is the system's: its tests again under a Cyrillic and a
# Japanese locale, which Wine takes from the locale's name.
code_pages() {
  local tests=$1 setting
  for setting in ru_RU.UTF-8:1251 ja_JP.UTF-8:932; do
    (unset DISPLAY
     LC_ALL=${setting%:*} EVANTOR_EXPECTED_CODE_PAGE=${setting#*:} \
       wine "$tests" --gtest_filter='CodePage.*' --gtest_brief=1)
  done
}

if [ "$scope" = document ]; then
  step "the document layer for Windows"
  "$qt/bin/qt-cmake" "${chainload[@]}" -S "$root" -B "$build/document" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVANTOR_WERROR=ON -DEVANTOR_BUILD_BENCH=OFF \
    -DEVANTOR_BUILD_PLATFORM=OFF -DEVANTOR_GTEST_SOURCE=/usr/src/googletest
  cmake --build "$build/document"
  (unset DISPLAY; wineboot --init >/dev/null 2>&1 || true)
  (unset DISPLAY; ctest --test-dir "$build/document" --output-on-failure --timeout 600)
  code_pages "$build/document/tests/document/document_tests.exe"
  wineserver -k 2>/dev/null || true
  step "done"
  exit 0
fi

# The window's pictures and the program's icon are rendered from the SVG
# sources on this machine, with its own Qt: the cross Qt has no QtSvg.
step "render_icon for the build host"
cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DEVANTOR_BUILD_TESTS=OFF -DEVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build/host" --target render_icon

step "evantor for Windows"
"$qt/bin/qt-cmake" "${chainload[@]}" -S "$root" -B "$build/evantor" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVANTOR_WERROR=ON -DEVANTOR_BUILD_BENCH=OFF \
  -DEVANTOR_GTEST_SOURCE=/usr/src/googletest \
  -DEVANTOR_HOST_RENDER_ICON="$build/host/tools/render_icon"
cmake --build "$build/evantor"
(cd "$build/evantor" && cpack -G "NSIS;ZIP")

step "Wine prefix"
(unset DISPLAY; wineboot --init >/dev/null 2>&1 || true)

step "tests on the offscreen plugin"
(unset DISPLAY; ctest --test-dir "$build/evantor" --output-on-failure --timeout 600 -LE windows-plugin)

step "code page tests under other locales"
code_pages "$build/evantor/tests/document/document_tests.exe"

wineserver -w
step "tests on the windows plugin"
"$root/scripts/in-desktop.sh" ctest --test-dir "$build/evantor" --output-on-failure --timeout 600 -L windows-plugin

step "end-to-end run of evantor.exe"
"$root/scripts/windows-e2e.sh" "$build/evantor/src/app/evantor.exe" "$build/evantor/tests/e2e/window_controls.exe"

# The installer on a prefix of its own that has never seen EVantor.
step "installer"
wineserver -k 2>/dev/null || true
rm -rf "$build/wine-installer"
(export WINEPREFIX=$build/wine-installer
 unset DISPLAY
 wineboot --init >/dev/null 2>&1 || true
 "$root/scripts/windows-installer-check.sh" "$(ls "$build/evantor"/evantor-*-win64.exe)")
wineserver -k 2>/dev/null || true
step "done"
