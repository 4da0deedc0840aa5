#!/bin/sh
# Starts a copy of the built browser on a fresh home under a virtual display,
# as a first start on a new machine with the registration done: the window
# "VORN Browser" must show, close through its "&Library" menu's "&Quit" and
# leave in the user's folders a log whose first line is the empty command
# line and its settings saved, the file beside it left as it was. Given the
# manager too, the manager's first start makes its personal library on the
# same home, and a second start of the browser with that library as its
# argument must show "VORN Browser -- " and the library's path.
# Usage: browser_fresh_home.sh <path of VORNBrowser> [<path of VORNManager>]
# Exits 77 (skipped) when a tool it needs is missing.
set -u

program=$1
here=$(dirname "$0")
. "$here/../support/fresh_home.sh"
fresh_home Xvfb xauth mcookie xdotool
cp "$program" "$work/app/VORNBrowser"
printf '[systemOptions]\r\nregShellEx=1\r\n' >"$work/app/VORNBrowser.ini"
settings="$XDG_CONFIG_HOME/vorn/VORNBrowser.ini"

if ! sh "$here/virtual_display.sh" sh "$here/start_and_quit.sh" \
  "$work/app/VORNBrowser" '^VORN Browser$'; then
  echo "the browser did not end cleanly" >&2
  exit 1
fi
first=$(head -n 1 "$XDG_STATE_HOME/vorn/vorn_log.txt" | tr -d '\r')
if [ -n "$first" ]; then
  echo "first log line: $first" >&2
  exit 1
fi
for line in regShellEx=1 toolbarShow=1 wSleep=6 comResizeMinWidth=10 thumbBackColor=60; do
  if ! tr -d '\r' <"$settings" | grep -qx "$line"; then
    echo "the saved settings lack $line" >&2
    exit 1
  fi
done
if [ "$(cat "$work/app/VORNBrowser.ini")" != "$(printf '[systemOptions]\r\nregShellEx=1\r')" ]; then
  echo "the browser rewrote the settings beside its executable" >&2
  exit 1
fi
echo "started, showed VORN Browser and closed cleanly"
[ $# -ge 2 ] || exit 0

cp "$2" "$work/app/VORNManager"
printf '[systemOptions]\r\nregShellEx=1\r\n' >"$work/app/VORNManager.INI"
lib="$XDG_DATA_HOME/vorn/PersonLib.ebl"
if ! sh "$here/virtual_display.sh" sh "$here/start_and_quit.sh" \
  "$work/app/VORNManager" "^VORNManager -- $lib\$"; then
  echo "the manager did not make its library" >&2
  exit 1
fi
if ! sh "$here/virtual_display.sh" sh "$here/start_and_quit.sh" \
  "$work/app/VORNBrowser" "^VORN Browser -- $lib\$" "$lib"; then
  echo "the browser did not show the library of its command line" >&2
  exit 1
fi
if ! tr -d '\r' <"$settings" | grep -qx "myDBName=$lib"; then
  echo "the saved settings do not name the library opened" >&2
  exit 1
fi
echo "started with $lib, showed it and closed cleanly"
