#!/usr/bin/env bash
# Proves that the Debian package brings everything it needs: builds it,
# installs it into a fresh minimal Debian 12 root made with debootstrap, and
# starts the program there on the offscreen platform. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
command -v debootstrap >/dev/null || { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap; }

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
(cd build && cpack >/dev/null)
deb=$(ls -t build/evantor_*.deb | head -1)

# The mirror this machine already uses.
mirror=$( (grep -rhoE '^(deb|URIs:)\s+\S+' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true) \
  | awk '{print $2}' | grep -v security | grep -i debian | head -1)
[ -n "$mirror" ] || { echo "no Debian mirror found in the apt sources" >&2; exit 1; }
root=$(mktemp -d)
trap 'umount "$root/proc" 2>/dev/null || true; rm -rf "$root"' EXIT
debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
cp "$deb" "$root/tmp/evantor.deb"
mount -t proc proc "$root/proc"
chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/evantor.deb >/dev/null'

# The event loop runs until it is stopped: still running after a few seconds
# means it started.
set +e
chroot "$root" env QT_QPA_PLATFORM=offscreen timeout 5 evantor > "$root/tmp/run.log" 2>&1
code=$?
set -e
cat "$root/tmp/run.log"
if [ "$code" -ne 124 ]; then
  echo "evantor did not keep running in a fresh Debian 12 (exit $code)" >&2
  exit 1
fi
echo "evantor installs and starts in a fresh Debian 12"
