#!/bin/sh
# Runs a command with a home of its own, as the test executables' main does:
# HOME and the XDG base folders (the system's data folders excepted) point
# into a new temporary folder, removed with everything in it afterwards.
# Exits with the command's exit code.
# Usage: private_home.sh <command> [argument ...]
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vorn-test-home-XXXXXX") || exit 1
export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state" XDG_CACHE_HOME="$HOME/.cache"
export XDG_CONFIG_DIRS="$root/etc/xdg" XDG_RUNTIME_DIR="$root/runtime"
export VORN_TEST_HOME="$HOME"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" \
  "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
status=$?
chmod -R u+rwx "$root" 2>/dev/null
rm -rf "$root"
exit $status
