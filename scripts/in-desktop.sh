#!/usr/bin/env bash
# Runs COMMAND on a virtual X display with a window manager, so that windows
# get the keyboard focus as on a desktop (without one, keys sent to a window
# go nowhere), and ends the display and the manager afterwards.
#
#   scripts/in-desktop.sh COMMAND [ARGS...]
set -euo pipefail
if [ -z "${EVANTOR_IN_DESKTOP:-}" ]; then
  export EVANTOR_IN_DESKTOP=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi

openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT
# The manager is up once it has claimed the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
