#!/usr/bin/env bash
# The window as a screen reader meets it: builds the program, starts it on
# the xcb platform under Xvfb with a window manager, inside a D-Bus session
# with the accessibility bus, and reads it over AT-SPI with pyatspi
# (tests/atspi/atspi_check.py). Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh python3 python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus-x11 \
  xvfb xauth openbox xdotool x11-utils

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVANTOR_WERROR=ON
cmake --build build --target evantor

# Debian's own interpreter: pyatspi is a Debian package, not a pip one.
xvfb-run -a -s "-screen 0 1280x900x24" \
  dbus-run-session -- /usr/bin/python3 tests/atspi/atspi_check.py build/src/app/evantor
