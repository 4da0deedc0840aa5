#!/bin/sh
# Starts a copy of the built manager on a fresh home under a virtual display,
# as a first start on a new machine: the window must show the personal
# library it makes, close through its "&Library" menu's "&Quit" and leave
# the library with its six classes, a log whose first line is the empty
# command line and settings of its own in the home; the settings beside the
# executable are read once and never written. Without a session bus it
# starts no bus of its own (dbus-launch). The document controls' library
# lies beside the program, as installed.
# Usage: manager_fresh_home.sh <path of VORNManager> <path of the document controls' library>
# Exits 77 (skipped) when a tool it needs is missing.
set -u

program=$1
module=$2
here=$(dirname "$0")
. "$here/../support/fresh_home.sh"
fresh_home Xvfb xauth mcookie xdotool sqlite3
cp "$program" "$work/app/VORNManager"
cp "$module" "$work/app/"
printf '[systemOptions]\r\nregShellEx=1\r\n' >"$work/app/VORNManager.INI"
# A dbus-launch that records each start, found before any real one.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$*" >>"%s/bus-launched"\nexit 1\n' "$work" >"$work/bin/dbus-launch"
chmod +x "$work/bin/dbus-launch"
export PATH="$work/bin:$PATH"
lib="$XDG_DATA_HOME/vorn/PersonLib.ebl"

if ! sh "$here/virtual_display.sh" sh "$here/start_and_quit.sh" \
  "$work/app/VORNManager" "^VORNManager -- $lib\$"; then
  echo "the manager did not end cleanly" >&2
  exit 1
fi
if [ -e "$work/bus-launched" ]; then
  echo "the manager started a session bus: dbus-launch $(cat "$work/bus-launched")" >&2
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
first=$(head -n 1 "$XDG_STATE_HOME/vorn/vornm_log.txt" | tr -d '\r')
if [ -n "$first" ]; then
  echo "first log line: $first" >&2
  exit 1
fi
settings="$XDG_CONFIG_HOME/vorn/VORNManager.INI"
if ! grep -q "^currDB=$lib" "$settings"; then
  echo "the settings in the home do not name the library: $(cat "$settings")" >&2
  exit 1
fi
written=$(ls "$work/app" | grep -vxF "$(basename "$module")")
if [ "$written" != "$(printf 'VORNManager\nVORNManager.INI')" ] ||
  [ "$(cat "$work/app/VORNManager.INI")" != "$(printf '[systemOptions]\r\nregShellEx=1\r')" ]; then
  echo "the manager wrote beside its executable: $(ls "$work/app")" >&2
  exit 1
fi
echo "started, showed $lib and closed cleanly"
