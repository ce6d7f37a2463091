#!/usr/bin/env bash
# Installs what building and running the editor needs, builds the program
# alone (no tests, no benchmarks) in build-run/ and starts it; arguments go
# to the program (evantor [FILE]).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEVANTOR_BUILD_TESTS=OFF -DEVANTOR_BUILD_BENCH=OFF
cmake --build build-run --target evantor
exec build-run/src/app/evantor "$@"
