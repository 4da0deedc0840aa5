#!/usr/bin/env bash
# Runs a command in the tree's top folder as an unprivileged user with a new,
# empty home, so the tests meet what a user meets: the superuser writes
# through read-only files and folders and reads every file, a user does not.
#
#   bash scripts/as_user.sh BUILD_DIR COMMAND...     (as root)
#
# Makes the user (VORN_TEST_USER, "vorntest" by default) when it is missing,
# hands it BUILD_DIR for the run, lets it pass through the folders above the
# tree that it could not enter, and runs COMMAND with HOME in a new folder,
# without the XDG_* settings or the compiler cache of the caller. Afterwards
# BUILD_DIR, the folders above and the home are as they were before.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "as_user.sh runs as root; a user runs the command directly" >&2
  exit 1
fi
if [ $# -lt 2 ]; then
  echo "usage: as_user.sh BUILD_DIR COMMAND..." >&2
  exit 2
fi
build=$1
shift
cd "$(dirname "$0")/.."
top=$(pwd)
user=${VORN_TEST_USER:-vorntest}

id -u "$user" >/dev/null 2>&1 || useradd --no-create-home --user-group --shell /bin/bash "$user"

home=$(mktemp -d "${TMPDIR:-/tmp}/vorn-home-XXXXXX")
chown "$user:" "$home"
chmod 700 "$home"

# Folders above the tree that the user may not enter get search permission
# (not listing) for the run.
opened=()
folder=$top
while [ "$folder" != / ]; do
  folder=$(dirname "$folder")
  if ! runuser -u "$user" -- test -x "$folder"; then
    chmod o+x "$folder"
    opened+=("$folder")
  fi
done

owner=$(stat -c %u:%g "$top")
mkdir -p "$build"
restore() {
  chown -R "$owner" "$build"
  [ ${#opened[@]} -eq 0 ] || chmod o-x "${opened[@]}"
  rm -rf "$home"
}
trap restore EXIT
chown -R "$user:" "$build"

if ! runuser -u "$user" -- test -r Makefile -a -x tests/fixtures; then
  echo "$user cannot read the tree at $top; clone it with a umask that lets others read" >&2
  exit 1
fi

echo "Running as $user (uid $(id -u "$user")) with HOME=$home: $*"
runuser -u "$user" -- env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR -u CCACHE_DIR HOME="$home" USER="$user" LOGNAME="$user" \
  "$@"
