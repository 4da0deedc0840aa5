#!/bin/sh
# `make run` builds the manager's target and what it links, then starts it:
# no test or benchmark is built on its way. Reads the Makefile's recipe with
# `make -n` and the commands the build tree's Ninja file gives that target.
# Usage: make_run_builds_the_manager_only.sh <source folder> <build folder>
# Exits 77 (skipped) without make or without a Ninja build tree.
set -u
source=$1
build=$2
command -v make >/dev/null 2>&1 || exit 77
[ -f "$build/build.ninja" ] || exit 77

recipe=$(make -n -C "$source" run BUILD_DIR="$build" JOBS=3 2>&1)
if ! printf '%s\n' "$recipe" | grep -qx "cmake --build $build -j 3 --target VORNManager"; then
  echo "make run does not build the manager's target alone:" >&2
  printf '%s\n' "$recipe" >&2
  exit 1
fi
if printf '%s\n' "$recipe" | grep -E "^cmake --build" | grep -qv -- "--target VORNManager"; then
  echo "make run builds more than the manager: $recipe" >&2
  exit 1
fi
commands=$(ninja -C "$build" -t commands VORNManager) || exit 1
printf '%s\n' "$commands" | grep -q " -o apps/CMakeFiles/VORNManager.dir/" || {
  echo "the manager's own sources are not among its commands" >&2
  exit 1
}
built=$(printf '%s\n' "$commands" | grep -oE " -o (tests|bench)/[^ ]*" | head -n 5)
if [ -n "$built" ]; then
  echo "building the manager builds tests or benchmarks:$built" >&2
  exit 1
fi
echo "make run builds the manager and what it links only"
