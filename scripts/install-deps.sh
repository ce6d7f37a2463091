#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and fuzzing need,
# when any of them is missing, and any further packages named as arguments.
# With --run first: only what building and running the program needs (no
# GoogleTest, Google Benchmark, clang or strace). Uses sudo unless already
# root.
set -euo pipefail

run_only=false
if [ "${1:-}" = "--run" ]; then
  run_only=true
  shift
fi

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxxhash-dev
)
$run_only || packages+=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  strace util-linux acl attr libcap2-bin e2fsprogs
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
