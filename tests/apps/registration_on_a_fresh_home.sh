#!/bin/sh
# The first start of the manager on a fresh home, with the browser, the
# extension library and its helper beside it as `make run` builds them,
# under a virtual display: it registers without "File associated failure!",
# writes the program paths of its own folder into the user's registry and
# the desktop entries of both programs, and writes nothing into the
# machine's configuration folder. Then the programs move to another folder:
# the next start (registered already) writes the new paths. Last the helper
# runs the manager's add command as a file manager would and the manager
# gets the name whole.
# Usage: registration_on_a_fresh_home.sh <VORNManager> <VORNBrowser> <libvornext.so>
#        <vornext_run> <document controls' library>
# Exits 77 (skipped) when a tool it needs is missing.
set -u
here=$(dirname "$0")
. "$here/../support/fresh_home.sh"
fresh_home Xvfb xauth mcookie xdotool
cp "$1" "$work/app/VORNManager"
cp "$2" "$work/app/VORNBrowser"
cp "$3" "$work/app/libvornext.so"
cp "$4" "$work/app/vornext_run"
cp "$5" "$work/app/"
lib="$XDG_DATA_HOME/vorn/PersonLib.ebl"
log="$XDG_STATE_HOME/vorn/vornm_log.txt"
registry="$XDG_CONFIG_HOME/vorn/registry.json"

fail() {
  echo "$*" >&2
  exit 1
}

start() {
  sh "$here/virtual_display.sh" sh "$here/start_and_quit.sh" "$1/VORNManager" \
    "^VORNManager -- $lib\$" || fail "the manager in $1 did not end cleanly"
  if grep -q "File associated failure" "$log"; then
    fail "the start in $1 failed to register: $(tr -d '\r' <"$log")"
  fi
  for program in VORNBrowser VORNManager; do
    grep -qF "\"$1/$program\"" "$registry" || fail "the registry does not name $1/$program"
  done
  [ -z "$(ls -A "$XDG_CONFIG_DIRS")" ] || fail "the start wrote into $XDG_CONFIG_DIRS"
}

start "$work/app"
for entry in vorn-browser vorn-manager; do
  [ -f "$XDG_DATA_HOME/applications/$entry.desktop" ] || fail "no desktop entry $entry"
done
grep -q "regShellEx=1" "$XDG_CONFIG_HOME/vorn/VORNManager.INI" || fail "regShellEx not kept"

mv "$work/app" "$work/moved"
start "$work/moved"
grep -qF "$work/moved/VORNBrowser" "$XDG_DATA_HOME/applications/vorn-browser.desktop" ||
  fail "the browser's desktop entry still names the old folder"

# The helper, as a file manager's action runs it, with a stand-in manager
# registered in its place that records its arguments.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"$0.args"\n' >"$work/recorder"
chmod +x "$work/recorder"
sed "s|\"$work/moved/VORNManager\"|\"$work/recorder\"|" "$registry" >"$registry.new" &&
  mv "$registry.new" "$registry"
"$work/moved/vornext_run" 1 "/books/Tom && Documents " || fail "the helper failed"
tries=0
while [ ! -f "$work/recorder.args" ] && [ $tries -lt 100 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
[ "$(cat "$work/recorder.args" 2>/dev/null)" = "$(printf -- '-n\n/books/Tom && Documents ')" ] ||
  fail "the manager got: $(cat "$work/recorder.args" 2>/dev/null)"
echo "registered from the build folder and again after the move; nothing in $XDG_CONFIG_DIRS"
