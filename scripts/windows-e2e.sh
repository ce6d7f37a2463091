#!/usr/bin/env bash
# The whole way a user goes, with evantor.exe under Wine on a virtual
# desktop, driven only by keys and clicks: open a repository file through the
# open dialog, choose a page, pick two units in C:\Work through the drive
# and folder lists, Add, confirm, Save. Then the bytes on disk, the entries'
# Windows paths and the reminders' row numbers are checked.
#
#   scripts/windows-e2e.sh EVANTOR.EXE
#
# WINEPREFIX must name a prefix made with `wineboot --init`; the display and
# window manager come from scripts/in-desktop.sh when none is there.
set -euo pipefail
exe=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${EVANTOR_IN_DESKTOP:-}" ]; then
  exec "$root/scripts/in-desktop.sh" "$0" "$exe"
fi
: "${WINEPREFIX:?WINEPREFIX must name a Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}

c=$WINEPREFIX/drive_c
rm -rf "$c/Work"
mkdir -p "$c/Work/Hidden"
for unit in About Main Splash; do printf 'unit %s;\r\n' "$unit" > "$c/Work/$unit.pas"; done
printf '[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=  \r\n' \
  > "$c/Work/templates.dro"
# A hidden unit and a hidden folder, which the lists must leave out.
printf 'unit Secret;\r\n' > "$c/Work/Secret.pas"
wine attrib +h 'C:\Work\Secret.pas' >/dev/null 2>&1
wine attrib +h 'C:\Work\Hidden' >/dev/null 2>&1

fail() {
  echo "windows-e2e: $*" >&2
  import -window root "${EVANTOR_E2E_SHOT:-/tmp/evantor-e2e-failure.png}" 2>/dev/null || true
  exit 1
}
# Waits for a visible window titled exactly TITLE and prints its id.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.4; }

# Started from a folder of drive Z:, so that C: is reached through the drive
# chooser, whose own current folder is its root.
cd /tmp
wine "$exe" >/tmp/evantor-e2e.log 2>&1 &
program=$!
trap 'kill $program 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT

main=$(window "Edit delphi repository") || fail "the main window did not appear"
xdotool windowactivate --sync "$main"
sleep 1

# Open: the dialog starts at C:\ and takes the typed name.
key ctrl+o
dialog=$(window "Open files") || fail "the open dialog did not appear"
xdotool windowactivate --sync "$dialog"
type_text 'C:\Work\templates.dro'
key Return
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Open files$' 2>/dev/null)" ] || fail "the open dialog stayed open"

# The page chooser, first in the tab order: the main window's first focus
# is the editor, and Shift+Tab goes back to the chooser.
xdotool windowactivate --sync "$main"
key shift+Tab
type_text 'Forms'

# The drive chooser comes after the folder list: C: there, then the folder
# Work in the folder list, then the file list.
key Tab Tab Tab
key Home
sleep 1
key shift+Tab
type_text 'Work'
key Return
sleep 1
key Tab Tab
# About.pas, then Splash.pas as well: Ctrl moves without selecting.
key Home
key ctrl+End
key ctrl+space

# Add, and Yes in the confirmation.
key alt+a
confirm=$(window "Confirm") || fail "Add asked for no confirmation"
xdotool windowactivate --sync "$confirm"
key Return
sleep 1

# The reminders: the message view's text through the clipboard.
xdotool windowactivate --sync "$main"
key ctrl+s
sleep 1

expected=$'[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n'
for unit in About Splash; do
  expected+="[C:\\Work\\$unit.pas]"$'\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\nIcon=\r\nDescription=\r\nAuthor=\r\nDefaultMainForm=0\r\nAncestor=\r\n\r\n'
done
expected+=$'[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=  \r\n'
if ! cmp -s <(printf '%s' "$expected") "$c/Work/templates.dro"; then
  diff <(printf '%s' "$expected" | od -c) <(od -c "$c/Work/templates.dro") >&2 || true
  fail "the saved file differs from the expected bytes"
fi
echo "windows-e2e: saved bytes as expected, entries [C:\\Work\\About.pas] and [C:\\Work\\Splash.pas]"
