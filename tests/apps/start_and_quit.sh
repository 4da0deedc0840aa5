#!/bin/sh
# Run under a virtual display by the fresh-home tests: starts <program>,
# answers the missing-viewer box, waits until a shown window's name matches
# <window name> (a regular expression) and closes it through its "&Library"
# menu's "&Quit", trying again every few rounds; bounded waits. Exits with
# the program's exit code, 1 when it did not end in time.
# Usage: start_and_quit.sh <program> <window name> [argument ...]
# The arguments after the window name are the program's command line.
set -u
program=$1
name=$2
shift 2
"$program" "$@" &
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
  window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
  [ -n "$window" ] || continue
  # A key sent while the window is still settling can be lost.
  if [ $((tries % 8)) -eq 1 ] || [ -z "${asked:-}" ]; then
    asked=1
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || continue
    xdotool key alt+l
    sleep 0.5
    xdotool key q
  fi
done
wait $pid
