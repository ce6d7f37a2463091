#!/usr/bin/env bash
# Builds the static Qt for 64-bit Windows that the cross build links, once
# per machine, and prints its prefix.
#
#   scripts/windows-qt.sh [core]        build it if the cache lacks it; print the prefix
#   scripts/windows-qt.sh [core] --key  print the prefix only, building nothing
#
# Without "core" it is QtCore, QtGui, QtWidgets and QtTest with the windows
# and offscreen platform plugins, for the whole program; with "core" QtCore
# alone, for the document layer, which builds in a fraction of the time.
#
# Debian has no Qt for mingw-w64, so this builds one from Debian's own
# qt6-base source, of the same version as the host's Qt (whose moc, rcc and
# uic it uses). The result lives outside any clone, in
# ${EVANTOR_QT_CACHE:-/var/cache/evantor}/qt-VERSION-mingw-KEY, where KEY is
# a hash of the source version, the configure options, the toolchain file and
# the compiler, so every clone with the same settings shares one build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${EVANTOR_QT_CACHE:-/var/cache/evantor}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
compiler=x86_64-w64-mingw32-g++-posix

profile=widgets
key_only=
for argument in "$@"; do
  case $argument in
    core) profile=core ;;
    --key) key_only=1 ;;
    *) echo "usage: $0 [core] [--key]" >&2; exit 2 ;;
  esac
done

version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
upstream=${version%%+*}
upstream=${upstream%%-*}

# Only what the program and its tests use. Whole modules it does not need
# are off, and so are widgets, dialogs and formats it never shows. FreeType
# stays: the offscreen platform plugin, which the tests run on as well, is
# built only with it.
options=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_system_zlib=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  # Direct2D's paint engine is a platform plugin of its own; without it the
  # DirectWrite 3 font database is not built either, yet the windows plugin
  # asks for it whenever the compiler's headers have DirectWrite 3, which
  # mingw-w64 10 has: that was the missing QWindowsDirectWriteFontDatabase.
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  # Debian's source leaves out the tablet header that the windows plugin
  # wants, hence no tablet events.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_movie=OFF -DFEATURE_pdf=OFF -DFEATURE_systemtrayicon=OFF -DFEATURE_sessionmanager=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
  -DFEATURE_datetimeedit=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
  -DFEATURE_fontcombobox=OFF -DFEATURE_wizard=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
  -DFEATURE_splashscreen=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_columnview=OFF
  -DFEATURE_datawidgetmapper=OFF -DFEATURE_commandlinkbutton=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_syntaxhighlighter=OFF
)

if [ "$profile" = core ]; then
  options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_testlib=OFF
  )
fi

key=$({
  echo "$version"
  printf '%s\n' "${options[@]}"
  cat "$toolchain"
  "$compiler" --version | head -1
} | sha256sum | cut -c1-12)
prefix=$cache/qt-$upstream-mingw-$key
[ "$profile" = core ] && prefix=$cache/qt-$upstream-mingw-core-$key

if [ -n "$key_only" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache, whichever clone asks.
exec 9> "$cache/.qt-$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

src=$cache/src
if ! ls "$src"/qt6-base_"${version#*:}".dsc >/dev/null 2>&1; then
  mkdir -p "$src"
  "$root/scripts/debian-source.sh" "qt6-base=$version" "$src" >&2
fi
# A build cut short (a CI run out of time, a machine stopped) goes on where
# it stopped: the same key means the same sources and options.
work=$cache/build-$key
rm -rf "$prefix"
if [ ! -f "$work/build/build.ninja" ]; then
  rm -rf "$work"
  mkdir -p "$work/qtbase"
  tar -xJf "$src"/qt6-base_"${upstream}"*.orig.tar.xz -C "$work/qtbase" --strip-components=1
  cmake -S "$work/qtbase" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >&2
fi
started=$(date +%s)
nice -n 10 cmake --build "$work/build" >&2
cmake --install "$work/build" >&2
echo "$(( $(date +%s) - started )) s to build Qt $version for mingw-w64" > "$prefix/.complete"
cat "$prefix/.complete" >&2
rm -rf "$work"
echo "$prefix"
