#!/usr/bin/env bash
# Checks the Windows installer under Wine: a silent install, the program
# started from its Start-menu entry and from a *.dro file, a silent uninstall,
# and nothing of it left on the disk or in the registry.
#
#   scripts/windows-installer-check.sh INSTALLER.exe
#
# WINEPREFIX must name a prefix made with `wineboot --init`; the display and
# window manager come from scripts/in-desktop.sh when none is there.
set -euo pipefail
installer=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${EVANTOR_IN_DESKTOP:-}" ]; then
  exec "$root/scripts/in-desktop.sh" "$0" "$installer"
fi
: "${WINEPREFIX:?WINEPREFIX must name a Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}
# Wine would copy Start-menu entries into the host's own menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

c=$WINEPREFIX/drive_c
fail() {
  echo "windows-installer-check: $*" >&2
  import -window root /tmp/evantor-installer-failure.png 2>/dev/null || true
  exit 1
}
# What a program may leave: the temporary folders, and Wine's own files.
files() {
  (cd "$c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}
registry() {
  wineserver -w
  grep -il evantor "$WINEPREFIX"/*.reg || true
}
window_appears() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^Edit delphi repository$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
# A window that has just appeared may not take keys yet (the program is
# still opening its file), so Alt+F4 is given again until the window goes.
close_program() {
  local id
  for _ in $(seq 20); do
    id=$(xdotool search --onlyvisible --name '^Edit delphi repository$' 2>/dev/null | tail -1 || true)
    [ -n "$id" ] || { wineserver -w; return 0; }
    xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4 2>/dev/null || true
    sleep 1
  done
  fail "the program's window did not close on Alt+F4"
}

wineserver -w
before_files=$(files)
[ -z "$(registry)" ] || fail "the prefix holds EVantor before the install"

wine "$installer" /S
wineserver -w
program="$c/Program Files/EVantor/bin/evantor.exe"
[ -f "$program" ] || fail "no $program after the install"
[ -f "$c/Program Files/EVantor/Uninstall.exe" ] || fail "no uninstaller"
link=$(cd "$c" && find . -path '*Start Menu/Programs/EVantor/EVantor.lnk' | head -1)
[ -n "$link" ] || fail "no Start-menu entry"
wine reg query 'HKCU\Software\Classes\.dro' /ve 2>/dev/null | grep -q EVantor.Repository \
  || fail "*.dro is not EVantor's file type"
wine reg query 'HKCU\Software\Classes\EVantor.Repository\shell\open\command' /ve 2>/dev/null \
  | grep -qi 'Program Files\\EVantor\\bin\\evantor.exe' || fail "the file type does not open with EVantor"
echo "windows-installer-check: installed, with a Start-menu entry and the *.dro file type"

# From the Start-menu entry, then from a repository file, as Explorer does.
wine start "C:\\$(echo "${link#./}" | tr / '\\\\')" &
window_appears || fail "the Start-menu entry started no window"
close_program
# Windows merges HKEY_CURRENT_USER\Software\Classes into the file types
# Explorer sees; Wine 8 does not, so the file type's command is run as
# Explorer would run it, the file's name in place of %1.
printf '[Repository Pages]\r\nForms=\r\n' > "$c/users/Public/sample.dro"
command=$(wine reg query 'HKCU\Software\Classes\EVantor.Repository\shell\open\command' /ve | tr -d '\r' \
          | sed -n 's/.*REG_SZ[[:space:]]*//p')
[ "$command" = '"C:\Program Files\EVantor\bin\evantor.exe" "%1"' ] || fail "the file type's command is $command"
wine 'C:\Program Files\EVantor\bin\evantor.exe' 'C:\users\Public\sample.dro' &
window_appears || fail "opening a *.dro file started no window"
close_program
rm -f "$c/users/Public/sample.dro"
echo "windows-installer-check: the installed program starts from its menu entry and from a *.dro file"

wine "$c/Program Files/EVantor/Uninstall.exe" /S
wineserver -w
after_files=$(files)
if [ "$before_files" != "$after_files" ]; then
  diff <(echo "$before_files") <(echo "$after_files") >&2 || true
  fail "the uninstall left files behind"
fi
left=$(registry)
[ -z "$left" ] || fail "the registry still names EVantor in: $left"
echo "windows-installer-check: uninstalled, no file and no registry entry left"
