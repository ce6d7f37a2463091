#!/usr/bin/env bash
# Proves that the Debian package is sound and brings everything it needs:
# builds it (the program alone, without tests and benchmarks, in
# build-package/), checks it with lintian and its metainfo with appstreamcli,
# both at pedantic level, then installs it into a fresh minimal Debian 12
# root made with debootstrap and starts the program there on the offscreen
# platform. Needs root. Configure options go to cmake, e.g.
#   scripts/check-package.sh -DEVANTOR_MAINTAINER="Jane Doe <jane@example.org>"
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --run lintian appstream debootstrap

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEVANTOR_BUILD_TESTS=OFF -DEVANTOR_BUILD_BENCH=OFF "$@"
cmake --build build-package
rm -f build-package/evantor_*.deb
(cd build-package && cpack >/dev/null)
deb=$(ls build-package/evantor_*.deb)

# Every finding fails, pedantic ones too; overrides would need their reasons
# written beside them (there are none).
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb"
echo "lintian: nothing to report on $(basename "$deb")"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --pedantic --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
rm -rf "$unpacked"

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
chroot "$root" env QT_QPA_PLATFORM=offscreen evantor --version | grep -qx "evantor $(sed -n 's/^evantor (\(.*\)).*/\1/p;q' data/debian/changelog.in)" \
  || { echo "evantor --version does not give the packaged version" >&2; exit 1; }
echo "evantor installs and starts in a fresh Debian 12"
