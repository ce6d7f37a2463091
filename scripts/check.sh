#!/usr/bin/env bash
# Every check, as CI runs it: installs what is missing, builds and runs every
# test, the format and clang-tidy checks over that build, the window read over the AT-SPI bus, the same tests under ASan and
# UBSan, a minute of fuzzing, and the whole Windows check: evantor.exe and
# its tests built for Windows and run under Wine on the offscreen and the
# windows platform plugin, the end-to-end run and the installer. Its Qt for
# mingw-w64 is built once per machine into
# ${EVANTOR_QT_CACHE:-/var/cache/evantor} and reused after.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/lint.sh format
bash scripts/test.sh
bash scripts/lint.sh
bash scripts/atspi-check.sh
bash scripts/sanitize.sh
bash scripts/fuzz.sh 60
bash scripts/windows-check.sh
