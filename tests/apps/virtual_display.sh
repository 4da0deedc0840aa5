#!/bin/sh
# Runs <command> [argument ...] under a virtual X display of its own and exits
# with the command's exit code. Xvfb chooses a free display number itself
# (-displayfd), so tests and other programs that start displays at the same
# moment never race for one number; a cookie of this run's own admits only
# this command's clients. Exits 77 (skipped) when Xvfb or xauth is missing.
# Usage: virtual_display.sh <command> [argument ...]
set -u
for tool in Xvfb xauth mcookie; do
  command -v $tool >/dev/null 2>&1 || exit 77
done
dir=$(mktemp -d)
server=
stop() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
cookie=$(mcookie)
touch "$dir/server" "$dir/client" "$dir/display"
# The server loads every cookie of its file, whatever display it names.
xauth -q -f "$dir/server" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -screen 0 1280x800x24 \
  3>"$dir/display" 2>"$dir/log" &
server=$!
# The number arrives with its newline once the server takes clients.
tries=0
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "the virtual display did not start:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  sleep 0.1
done
display=:$(head -n 1 "$dir/display")
xauth -q -f "$dir/client" add "$display" . "$cookie"
DISPLAY=$display XAUTHORITY="$dir/client" "$@"
