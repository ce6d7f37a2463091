#!/usr/bin/env bash
# The whole way a user goes, with evantor.exe under Wine on a virtual
# desktop, driven only by keys and clicks: open a repository file through the
# open dialog, choose a page, pick two units in C:\Work through the drive
# and folder lists, Add, confirm, Save. Then the bytes on disk, the entries'
# Windows paths and the reminders' row numbers are checked. Last, a
# repository under Program Files: the VirtualStore copy offered at Open and
# at a refused Save.
#
#   scripts/windows-e2e.sh EVANTOR.EXE WINDOW_CONTROLS.EXE
#
# WINDOW_CONTROLS.EXE (tests/e2e) tells the system's dialogs from Qt's.
# WINEPREFIX must name a prefix made with `wineboot --init`; the display and
# window manager come from scripts/in-desktop.sh when none is there.
set -euo pipefail
exe=$(realpath "$1")
window_controls=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${EVANTOR_IN_DESKTOP:-}" ]; then
  exec "$root/scripts/in-desktop.sh" "$0" "$exe" "$window_controls"
fi
: "${WINEPREFIX:?WINEPREFIX must name a Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}

c=$WINEPREFIX/drive_c
rm -rf "$c/Work"
mkdir -p "$c/Work"
for unit in About Main Splash; do printf 'unit %s;\r\n' "$unit" > "$c/Work/$unit.pas"; done
printf '[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=  \r\n' \
  > "$c/Work/templates.dro"
# A hidden unit that would be first in the list, where Home would pick it.
printf 'unit Aardvark;\r\n' > "$c/Work/Aardvark.pas"
wine attrib +h 'C:\Work\Aardvark.pas' >/dev/null 2>&1

shot=${EVANTOR_E2E_SHOT:-/tmp/evantor-e2e-failure.png}
fail() {
  echo "windows-e2e: $*" >&2
  import -window root "$shot" 2>/dev/null && echo "windows-e2e: the screen is in $shot" >&2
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
# chooser, where a drive not visited yet is entered at its root.
cd /tmp
wine "$exe" >/tmp/evantor-e2e.log 2>&1 &
program=$!
trap 'kill $program 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT

main=$(window "Edit delphi repository") || fail "the main window did not appear"
xdotool windowactivate --sync "$main"
sleep 1

# Open: the open dialog is the system's common dialog. Its X window looks
# like that of Qt's dialog; what the system knows of it does not: Qt's is one
# window of Qt's own class, the common dialog is of the dialog class #32770
# and has the system's controls, which land in $dialog_controls.
open_dialog_controls() {
  window "Open files" >/dev/null || fail "the open dialog did not appear"
  dialog_controls=$(wine "$window_controls" 'Open files' | tr -d '\r') || fail "the open dialog could not be asked"
  grep -qx 'class #32770' <<<"$dialog_controls" \
    || fail "the open dialog is not the system's: $(head -1 <<<"$dialog_controls")"
  # One file type; the read-only box hidden.
  grep -qx '0x0470 ComboBox shown items=1 "Repository files"' <<<"$dialog_controls" \
    || fail "the open dialog offers other file types: $(grep '^0x0470 ' <<<"$dialog_controls")"
  if grep -q '^0x0410 Button shown' <<<"$dialog_controls"; then fail "the open dialog shows its read-only box"; fi
}
# The first time at C:\ (the "Look in" box shows the drive), no name in the
# name box. A name typed without an extension is taken as typed, though it
# names no file and with the filter's extension it would: loading it fails.
key ctrl+o
open_dialog_controls
grep -qE '^0x0471 ComboBox shown items=[0-9]+ ".*\(C:\)"$' <<<"$dialog_controls" \
  || fail "the open dialog did not start at C:\\: $(grep '^0x0471 ' <<<"$dialog_controls")"
grep -qx '0x047c Edit shown ""' <<<"$dialog_controls" || fail "the open dialog started with a name"
echo "windows-e2e: the open dialog is the system's (class #32770), with one file type and no read-only box"
type_text 'C:\Work\templates'
key Return
window "Evantor" >/dev/null || fail "the name without an extension gave no error box"
key ctrl+c
error=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
# The dialog hands the name over with Qt's forward slashes; the box names
# it as Windows does.
grep -q '^Cannot open file C:\\Work\\templates: ' <<<"$error" || fail "the error box said: $error"
key Return
echo "windows-e2e: a typed name without an extension is taken as typed: $(grep '^Cannot open file' <<<"$error")"
# The second time in the last name's folder with that name selected: the
# plain name typed over it is a file there.
xdotool windowactivate --sync "$main"
key ctrl+o
open_dialog_controls
grep -qE '^0x0471 ComboBox shown items=[0-9]+ "Work"$' <<<"$dialog_controls" \
  || fail "the open dialog did not start in the last name's folder: $(grep '^0x0471 ' <<<"$dialog_controls")"
grep -qx '0x047c Edit shown "templates"' <<<"$dialog_controls" || fail "the open dialog did not start with the last name"
type_text 'templates.dro'
key Return
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^Open files$' 2>/dev/null)" ] || fail "the open dialog stayed open"

# The page chooser comes before the editor, which has the focus at first.
xdotool windowactivate --sync "$main"
key shift+Tab
type_text 'Forms'
# Editor, folder list, drive chooser; Home picks C:, the first drive.
key Tab Tab Tab
key Home
sleep 1
# Back to the folder list, which now shows C:\ and its folders; typing a
# name goes to it, Enter opens it.
key shift+Tab
type_text 'Work'
key Return
sleep 1
# Drive chooser, file list: the first two units.
key Tab Tab
key Home
key shift+Down

# Add, Yes in the confirmation, Save.
key alt+a
window "Confirm" >/dev/null || fail "Add asked for no confirmation"
key Return
sleep 1
xdotool windowactivate --sync "$main"
key ctrl+s
sleep 1

expected=$'[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n'
for unit in About Main; do
  expected+="[C:\\Work\\$unit.pas]"$'\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\nIcon=\r\nDescription=\r\nAuthor=\r\nDefaultMainForm=0\r\nAncestor=\r\n\r\n'
done
expected+=$'[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=  \r\n'
if ! cmp -s <(printf '%s' "$expected") "$c/Work/templates.dro"; then
  diff <(printf '%s' "$expected" | od -c) <(od -c "$c/Work/templates.dro") >&2 || true
  fail "the saved file differs from the expected bytes"
fi
echo 'windows-e2e: saved bytes as expected, with entries [C:\Work\About.pas] and [C:\Work\Main.pas]'

# The reminders, read through the clipboard: back from the file list past
# the drive chooser and the folder list to the message view, all its text
# selected by keys (Ctrl+A is Add) and copied.
key shift+Tab shift+Tab shift+Tab
key ctrl+Home
key ctrl+shift+End
key ctrl+c
reminders=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
expected_reminders="Remember to write a name describing C:\\Work\\About.pas on line :6
if C:\\Work\\About.pas is inherited from another form then please remember to write the path to the ancestor form on line :12
Remember to write a name describing C:\\Work\\Main.pas on line :16
if C:\\Work\\Main.pas is inherited from another form then please remember to write the path to the ancestor form on line :22"
if [ "$reminders" != "$expected_reminders" ]; then
  diff <(echo "$expected_reminders") <(echo "$reminders") >&2 || true
  fail "the reminders differ"
fi
echo "windows-e2e: the reminders name rows 6, 12, 16 and 22"
key alt+F4
wait $program || fail "evantor.exe did not end cleanly"

# --- The copy that Windows gives the IDE (VirtualStore) ----------------------
# Under Program Files the 32-bit IDE reads the copy Windows keeps for it in
# %LOCALAPPDATA%\VirtualStore. Wine virtualises nothing: the copy is made
# here, where Wine's own variables put it. First Open takes the copy (Yes to
# its question) and Save goes there; then, without a copy, a save refused by
# the read-only attribute writes the copy (Yes to that question).
wine_variable() { (unset DISPLAY; wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'); }
# The Unix path of a folder Wine has; Wine converts no path below one that
# is not there yet.
unix_path() { (unset DISPLAY; winepath -u "$1" 2>/dev/null); }
program_files=$(wine_variable 'ProgramFiles(x86)')
local_app_data=$(wine_variable LOCALAPPDATA)
below='Borland\Delphi7\Bin\delphi32.dro'
installed_windows="$program_files\\$below"
installed="$(unix_path "$program_files")/${below//\\//}"
copy="$(unix_path "$local_app_data")/VirtualStore/${program_files#?:\\}/${below//\\//}"
[[ $installed == /* && $copy == /* ]] || fail "Wine names no Program Files or LOCALAPPDATA"
(unset DISPLAY; wine attrib -r "$installed_windows" >/dev/null 2>&1 || true)
mkdir -p "$(dirname "$installed")" "$(dirname "$copy")"
printf '[Repository Pages]\r\nForms=\r\n' > "$installed"
printf '[Repository Pages]\r\nForms=\r\nMine=\r\n' > "$copy"
installed_bytes=$(od -c "$installed")

# Opens the installed file by the open dialog in a new evantor.exe.
open_installed() {
  wine "$exe" >>/tmp/evantor-e2e.log 2>&1 &
  program=$!
  main=$(window "Edit delphi repository") || fail "the main window did not appear"
  xdotool windowactivate --sync "$main"
  sleep 1
  key ctrl+o
  window "Open files" >/dev/null || fail "the open dialog did not appear"
  type_text "$installed_windows"
  key Return
  sleep 1
}
# Types at the end of the text in the editor, then saves.
type_and_save() {
  xdotool windowactivate --sync "$main"
  key ctrl+End
  type_text 'Typed='
  key ctrl+s
  sleep 1
}

open_installed
window "Confirm" >/dev/null || fail "Open did not offer the VirtualStore copy"
key Return
sleep 1
type_and_save
cmp -s <(printf '[Repository Pages]\r\nForms=\r\nMine=\r\nTyped=') "$copy" || fail "Yes did not open and save the copy"
[ "$(od -c "$installed")" = "$installed_bytes" ] || fail "the installed file changed"
echo 'windows-e2e: Open offered the VirtualStore copy; Yes opened it and Save wrote it'
key alt+F4
wait $program || fail "evantor.exe did not end cleanly"

rm -f "$copy"
(unset DISPLAY; wine attrib +r "$installed_windows" >/dev/null 2>&1)
open_installed
[ -z "$(xdotool search --onlyvisible --name '^Confirm$' 2>/dev/null)" ] || fail "Open asked about a copy that is not there"
type_and_save
window "Confirm" >/dev/null || fail "the refused save did not offer the VirtualStore copy"
key Return
sleep 1
cmp -s <(printf '[Repository Pages]\r\nForms=\r\nTyped=') "$copy" || fail "Yes did not save to the copy"
[ "$(od -c "$installed")" = "$installed_bytes" ] || fail "the installed file changed"
echo 'windows-e2e: the refused save under Program Files offered the copy; Yes wrote it there'
xdotool windowactivate --sync "$main"
key alt+F4
wait $program || fail "evantor.exe did not end cleanly"
(unset DISPLAY; wine attrib -r "$installed_windows" >/dev/null 2>&1 || true)
# --- end of the VirtualStore part --------------------------------------------

echo "windows-e2e: passed"
