#!/usr/bin/env bash
# Prints what lies in the folders where the programs keep a user's settings,
# libraries and logs, and the machine's: each entry's kind, mode, size,
# modification time and path, or "absent". The test targets print it before
# and after the suite and fail when the two differ, so no test reads or
# writes the home of the user who runs it.
set -u
for folder in "$HOME/.config/vorn" "$HOME/.local/share/vorn" "$HOME/.local/state/vorn" \
  /etc/xdg/vorn; do
  if [ -e "$folder" ]; then
    echo "$folder:"
    find "$folder" -printf '%y %m %s %T@ %P\n' | LC_ALL=C sort -k5
  else
    echo "$folder: absent"
  fi
done
