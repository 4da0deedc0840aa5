#!/bin/sh
# `make run` builds the programs the first start registers (the manager, the
# browser, the extension library and its helper) and what they link, then
# starts the manager: no test or benchmark is built on its way. Reads the
# Makefile's recipe with `make -n` and the commands the build tree's Ninja
# file gives those targets.
# Usage: make_run_builds_the_programs.sh <source folder> <build folder>
# Exits 77 (skipped) without make or without a Ninja build tree.
set -u
source=$1
build=$2
targets="VORNManager VORNBrowser vornext vornext_run"
command -v make >/dev/null 2>&1 || exit 77
[ -f "$build/build.ninja" ] || exit 77

recipe=$(make -n -C "$source" run BUILD_DIR="$build" JOBS=3 2>&1)
if ! printf '%s\n' "$recipe" | grep -qx "cmake --build $build -j 3 --target $targets"; then
  echo "make run does not build the programs the first start registers:" >&2
  printf '%s\n' "$recipe" >&2
  exit 1
fi
if printf '%s\n' "$recipe" | grep -E "^cmake --build" | grep -qv -- "--target $targets\$"; then
  echo "make run builds more than the programs: $recipe" >&2
  exit 1
fi
printf '%s\n' "$recipe" | grep -qx "$build/apps/VORNManager" || {
  echo "make run does not start the manager: $recipe" >&2
  exit 1
}
# shellcheck disable=SC2086 # one word per target
commands=$(ninja -C "$build" -t commands $targets) || exit 1
for target in VORNManager VORNBrowser vornext vornext_run; do
  printf '%s\n' "$commands" | grep -q " -o apps/CMakeFiles/$target.dir/" || {
    echo "the sources of $target are not among the commands" >&2
    exit 1
  }
done
built=$(printf '%s\n' "$commands" | grep -oE " -o (tests|bench)/[^ ]*" | head -n 5)
if [ -n "$built" ]; then
  echo "building the programs builds tests or benchmarks:$built" >&2
  exit 1
fi
echo "make run builds the four programs and what they link only"
