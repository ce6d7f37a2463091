#!/usr/bin/env bash
# Builds layers of EVantor and their tests for 64-bit Windows with Debian's
# mingw-w64, and runs the tests under Wine.
#
#   scripts/windows-check.sh            the document and platform layers
#   scripts/windows-check.sh document   the document layer only (what CI runs)
#
# Debian has no Qt for mingw, so the first run builds one from Debian's own
# qt6-base source, fetched with apt (which checks its signature): a static
# QtCore for the document layer, with QtGui, QtWidgets and QtTest for the
# platform layer. On two cores that takes about 8 minutes for QtCore alone
# and about an hour for all of it; later runs reuse it from build-windows/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EVANTOR_WINDOWS_BUILD:-$root/build-windows}
layers=${1:-platform}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

case $layers in
  document)
    qt=$build/qt-core
    qt_features=(-DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_testlib=OFF)
    evantor_layers=(-DEVANTOR_BUILD_PLATFORM=OFF) ;;
  platform)
    qt=$build/qt
    # Debian's source leaves out the tablet header that the Windows plugin
    # wants, hence no tablet events.
    qt_features=(-DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
                 -DFEATURE_jpeg=OFF -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF)
    evantor_layers=(-DEVANTOR_BUILD_WINDOW=OFF) ;;
  *)
    echo "usage: $0 [document|platform]" >&2
    exit 2 ;;
esac

"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  wine wine64 xz-utils ca-certificates

mkdir -p "$build"

if [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  src=$build/src
  if ! ls "$src"/qt6-base_*.orig.tar.xz >/dev/null 2>&1; then
    # A source list and package lists of our own, so that the system's apt
    # configuration stays as it is.
    apt_dir=$build/apt
    mkdir -p "$apt_dir/lists/partial" "$src"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
      > "$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
              -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
    apt-get "${apt_opts[@]}" update
    (cd "$src" && apt-get "${apt_opts[@]}" source --download-only qt6-base)
  fi
  rm -rf "$src/qtbase" "$build/qt-build"
  mkdir -p "$src/qtbase"
  tar -xJf "$src"/qt6-base_*.orig.tar.xz -C "$src/qtbase" --strip-components=1

  # The host's moc, rcc and uic come from Debian's Qt of the same version.
  cmake -S "$src/qtbase" -B "$build/qt-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF "${qt_features[@]}"
  cmake --build "$build/qt-build"
  cmake --install "$build/qt-build"
  rm -rf "$build/qt-build" "$src/qtbase"
fi

# The window layer needs QtSvg, whose source this machine's Debian mirror
# does not hold; the document and platform layers hold the Windows code.
"$qt/bin/qt-cmake" -S "$root" -B "$build/evantor-$layers" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVANTOR_WERROR=ON -DEVANTOR_BUILD_BENCH=OFF \
  -DEVANTOR_GTEST_SOURCE=/usr/src/googletest "${evantor_layers[@]}"
cmake --build "$build/evantor-$layers"

export WINEPREFIX=$build/wine WINEDEBUG=-all
unset DISPLAY
wineboot --init >/dev/null 2>&1 || true
ctest --test-dir "$build/evantor-$layers" --output-on-failure --timeout 600

# The code page is the system's: its tests again under a Cyrillic and a
# Japanese locale, which Wine takes from the locale's name.
for setting in ru_RU.UTF-8:1251 ja_JP.UTF-8:932; do
  LC_ALL=${setting%:*} EVANTOR_EXPECTED_CODE_PAGE=${setting#*:} \
    wine "$build/evantor-$layers/tests/document/document_tests.exe" --gtest_filter='CodePage.*' --gtest_brief=1
done
