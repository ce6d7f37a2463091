#!/usr/bin/env bash
# Fetches the Debian source package PACKAGE[=VERSION] into DEST with
# `apt-get source --download-only`, which checks the source's signature.
#
#   scripts/debian-source.sh PACKAGE[=VERSION] DEST
#
# The source entries are the system's own binary entries turned into source
# entries (`deb` into `deb-src`, `Types: deb` into `Types: deb-src`), written
# with package lists of their own under DEST/apt, so the system's apt
# configuration stays as it is and no mirror is named here.
set -euo pipefail
package=$1
dest=$2
apt_dir=$dest/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d"
rm -f "$apt_dir/sources.list.d"/*

etc=${EVANTOR_APT_ETC:-/etc/apt}
: > "$apt_dir/sources.list"
if [ -f "$etc/sources.list" ]; then
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$etc/sources.list" >> "$apt_dir/sources.list"
fi
for list in "$etc"/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$list" >> "$apt_dir/sources.list"
done
for sources in "$etc"/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  # deb822: each stanza whose Types holds deb gets Types: deb-src; stanzas
  # switched off with Enabled: no stay off, as apt keeps them.
  awk '
    BEGIN { IGNORECASE = 1 }
    /^[[:space:]]*$/ { if (stanza != "" && src) print stanza "\n"; stanza = ""; src = 0; next }
    /^#/ { next }
    /^Types:/ {
      n = split(substr($0, 7), types, /[[:space:]]+/)
      for (i = 1; i <= n; i++) if (types[i] == "deb") src = 1
      stanza = stanza "Types: deb-src\n"; next
    }
    { stanza = stanza $0 "\n" }
    END { if (stanza != "" && src) print stanza }
  ' "$sources" > "$apt_dir/sources.list.d/$(basename "$sources")"
done
if ! grep -q . "$apt_dir/sources.list" "$apt_dir"/sources.list.d/* 2>/dev/null; then
  echo "$0: no deb entries in $etc to derive source entries from" >&2
  exit 1
fi

apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
# A third-party repository without sources makes update complain; the
# source package itself must still be found and verified below.
apt-get "${apt_opts[@]}" update || echo "$0: some source lists could not be fetched" >&2
(cd "$dest" && apt-get "${apt_opts[@]}" source --download-only "$package")
