#!/usr/bin/env bash
# Both programs as a screen reader finds them: each runs on a private Xvfb under openbox with a
# private session bus and accessibility bus, and atspi_check.py reads its tree from the bus; then
# the bar is worked from the keyboard, and what a screen reader hears along the way is checked.
#
#   atspi_e2e.sh LAUNCHER-FOLDER COPIER-FOLDER
#
# Exits 77 (skipped) when the accessibility bus, pyatspi or the desktop tools are missing.
set -euo pipefail
launcher=$1
copier=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x /usr/libexec/at-spi-bus-launcher ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
  || ! command -v dbus-run-session >/dev/null || ! command -v openbox >/dev/null \
  || ! command -v xdotool >/dev/null || ! command -v xedit >/dev/null \
  || ! command -v xprop >/dev/null; then
  echo "SKIPPED: at-spi2-core, python3-pyatspi, dbus, openbox, xdotool, x11-apps or x11-utils" \
    "is not installed"
  exit 77
fi

if [ "${1:-}" != "--inside" ]; then
  work=$(mktemp -d)
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >/dev/null 2>&1 &
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  # Not exec: the trap above has to outlive the session to end the X server.
  dbus-run-session -- "$0" --inside "$launcher" "$copier" "$work"
  exit
fi

launcher=$2
copier=$3
work=$4
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
# A window manager hands the activation between programs, as on a desktop; it names itself on the
# root window once it manages the screen.
openbox --sm-disable >/dev/null 2>&1 &
for _ in $(seq 150); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb HALVANE_WINDIR=$work/windows
unset WAYLAND_DISPLAY QT_ACCESSIBILITY_BRIDGE 2>/dev/null || true
mkdir -p "$HALVANE_WINDIR"
# The telephone program: a stand-in that keeps the startup ID it was given.
mkdir -p "$work/tz"
printf '#!/bin/sh\nprintf "%%s" "$DESKTOP_STARTUP_ID" > startup-id.new && mv startup-id.new startup-id\n' \
  >"$work/tz/Tz32"
chmod +x "$work/tz/Tz32"
printf '[Quixbar]\nRow=100\nCol=100\n[Dovrane]\nLanguage=eng\nAvailable Functions=1\nInstall Path=%s\nBWDpi=300\n[Tazlo]\nAvailable Functions=1\nInstall Path=%s\n' \
  "$copier" "$work/tz" >"$HALVANE_WINDIR/Win.Ini"

status=0
(cd "$launcher" && exec ./Qx32) >"$work/launcher.log" 2>&1 &
qx=$!
/usr/bin/python3 "$here/atspi_check.py" launcher || status=1
/usr/bin/python3 "$here/atspi_check.py" keys "$launcher" "$work/tz" || status=1
kill "$qx" 2>/dev/null || true

(cd "$copier" && exec ./DvConf32) >"$work/config.log" 2>&1 &
dv=$!
/usr/bin/python3 "$here/atspi_check.py" config || status=1
kill "$dv" 2>/dev/null || true
if [ "$status" -eq 0 ]; then
  echo "1 passed, 0 failed"
else
  cat "$work/launcher.log" "$work/config.log"
fi
exit "$status"
