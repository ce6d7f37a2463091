#!/usr/bin/env bash
# Starts the window under Xvfb on the xcb platform and saves screenshots of
# its main states at 100 % and 200 % scaling into OUTDIR (default
# build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"

scripts/install-deps.sh
if ! command -v xvfb-run >/dev/null; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y xvfb xauth
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target screenshot_tour
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/tools/screenshot_tour "$out/100"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2560x1600x24" build/tools/screenshot_tour "$out/200"
echo "screenshots in $out"
