#!/bin/sh
# A program's usage text: "--help" prints it on standard output and exits
# 0, an unknown option prints it on standard error and exits 2; neither needs
# a display, and neither opens a window or registers anything.
# Usage: program_usage.sh <path of the program> <form the text shows>...
set -u
program=$1
shift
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
for form in "$@" "--help"; do
  grep -qF -- "$form" "$out" || { echo "the usage text lacks '$form'" >&2; exit 1; }
done
for unknown in -z --version -q; do
  check 2 "$unknown" /some/path
  [ -s "$out" ] && { echo "$unknown wrote to standard output" >&2; exit 1; }
  grep -qF -- "--help" "$err" || { echo "$unknown: no usage text on standard error" >&2; exit 1; }
done
if [ -n "$(find "${XDG_DATA_HOME:-$HOME/.local/share}" "${XDG_CONFIG_HOME:-$HOME/.config}" \
  -mindepth 1 2>/dev/null | head -n 1)" ]; then
  echo "the usage runs wrote into the home" >&2
  exit 1
fi
echo "usage text and exit codes as expected"
