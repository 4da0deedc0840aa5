#!/bin/sh
# Starts a copy of the built manager on a fresh home under a virtual display,
# as a first start on a new machine: the window must show the personal
# library it makes, close through its "&Library" menu's "&Quit" and leave
# the library with its six classes and a log whose first line is the empty
# command line. Usage: manager_fresh_home.sh <path of VORNManager>
# Exits 77 (skipped) when a tool it needs is missing.
set -u

if [ "${1:-}" = "--inside" ]; then
  work=$2
  lib=$3
  "$work/app/VORNManager" &
  pid=$!
  # Only a mapped window takes the focus: searching without --onlyvisible can
  # find the window before it is shown, and the keys then go nowhere.
  tries=0
  while kill -0 $pid 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 240 ]; then
      echo "the main window did not close through its menu" >&2
      kill $pid 2>/dev/null
      wait $pid
      exit 1
    fi
    sleep 0.25
    # Without LibreOffice the viewer says so once in a message box.
    alert=$(xdotool search --onlyvisible --name '^Alert!$' 2>/dev/null | head -n 1)
    if [ -n "$alert" ]; then
      timeout 5 xdotool windowfocus --sync "$alert" key Return 2>/dev/null
      continue
    fi
    window=$(xdotool search --onlyvisible --name "^VORNManager -- $lib\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || continue
    # Try the menu again every few rounds until the program has ended: a key
    # sent while the window is still settling can be lost.
    if [ $((tries % 8)) -eq 1 ] || [ -z "${asked:-}" ]; then
      asked=1
      timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || continue
      xdotool key alt+l
      sleep 0.5
      xdotool key q
    fi
  done
  wait $pid
  exit $?
fi

program=$1
for tool in xvfb-run xdotool sqlite3; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/home/data" "$work/home/config" "$work/run"
chmod 700 "$work/run"
cp "$program" "$work/app/VORNManager"
printf '[systemOptions]\r\nregShellEx=1\r\n' >"$work/app/VORNManager.INI"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM
lib="$XDG_DATA_HOME/vorn/PersonLib.ebl"

if ! xvfb-run -a -s "-screen 0 1280x800x24" sh "$0" --inside "$work" "$lib"; then
  echo "the manager did not end cleanly" >&2
  exit 1
fi
classes=$(sqlite3 "$lib" "select bt || ':' || attr from tree where pid = 1 order by id")
expected="My Documents:32
My Pictures:32
My Musics:32
My Working Docs:32
My Life Docs:32
My Books:32"
if [ "$classes" != "$expected" ]; then
  echo "classes of the personal library: $classes" >&2
  exit 1
fi
first=$(head -n 1 "$work/app/vornm_log.txt" | tr -d '\r')
if [ -n "$first" ]; then
  echo "first log line: $first" >&2
  exit 1
fi
echo "started, showed $lib and closed cleanly"
