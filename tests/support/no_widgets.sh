#!/bin/sh
# Fails when any executable given loads Qt's widget library, directly or
# through another library.
status=0
for exe in "$@"; do
  if ! libs=$(ldd "$exe"); then
    echo "ldd failed on $exe"
    status=1
  elif echo "$libs" | grep -q 'libQt6Widgets'; then
    echo "$exe loads libQt6Widgets:"
    echo "$libs" | grep 'libQt6Widgets'
    status=1
  else
    echo "$exe: no libQt6Widgets"
  fi
done
exit $status
