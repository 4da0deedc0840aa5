#!/bin/sh
# The manager's usage text: "--help" prints it on standard output and exits
# 0, an unknown option prints it on standard error and exits 2; neither needs
# a display. Usage: manager_usage.sh <path of VORNManager>
set -u
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# No display: a run that tried to make a window would fail otherwise.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

check() {
  expected_code=$1
  shift
  "$program" "$@" >"$out" 2>"$err"
  code=$?
  if [ $code -ne "$expected_code" ]; then
    echo "$*: exit code $code, expected $expected_code; $(cat "$err")" >&2
    exit 1
  fi
}

check 0 --help
[ -s "$err" ] && { echo "--help wrote to standard error: $(cat "$err")" >&2; exit 1; }
for form in "-n ITEM" "-a ITEM" "-x LIBRARY" "VORNManager -n ~/Papers" "--help"; do
  grep -qF -- "$form" "$out" || { echo "the usage text lacks '$form'" >&2; exit 1; }
done
for unknown in -z --version -q; do
  check 2 "$unknown" /some/path
  [ -s "$out" ] && { echo "$unknown wrote to standard output" >&2; exit 1; }
  grep -qF -- "--help" "$err" || { echo "$unknown: no usage text on standard error" >&2; exit 1; }
done
echo "usage text and exit codes as expected"
