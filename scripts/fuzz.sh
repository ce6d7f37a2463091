#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for SECONDS (default 60)
# on the seed files in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEVANTOR_BUILD_FUZZ=ON -DEVANTOR_BUILD_TESTS=OFF -DEVANTOR_BUILD_BENCH=OFF \
  -DEVANTOR_SANITIZE=address,undefined
cmake --build build-fuzz --target fuzz_document
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
./build-fuzz/fuzz/fuzz_document -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  "$work" fuzz/corpus
