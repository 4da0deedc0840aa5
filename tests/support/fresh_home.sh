#!/bin/sh
# Sourced by the tests that start the built programs as a new user would.
# `fresh_home <tool> ...` exits 77 (skipped) when one of the tools is
# missing; otherwise it makes a work folder ($work, removed at exit) with
# an empty program folder ($work/app) and a fresh home whose XDG folders lie
# inside it, the machine's configuration folders too ($XDG_CONFIG_DIRS, left
# empty), and starts no display, platform plugin or session bus of the
# caller's.
# Usage: . "$here/../support/fresh_home.sh"; fresh_home Xvfb xauth ...
fresh_home() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || exit 77
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/app" "$work/home/data" "$work/home/config" "$work/home/state" "$work/run" \
    "$work/etc/xdg"
  chmod 700 "$work/run"
  export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
  export XDG_STATE_HOME="$work/home/state" XDG_RUNTIME_DIR="$work/run"
  export XDG_CONFIG_DIRS="$work/etc/xdg"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
}
