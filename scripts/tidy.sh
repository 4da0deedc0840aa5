#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's sources,
# on the compile commands of the build in $1 (moc and the precompiled
# headers are made there first), with $2 jobs; any finding fails. With a
# revision as $3, only the sources changed since that revision are read
# (CI: the tree was clean at that revision).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
since=${3:-}
python3 scripts/tidy_commands.py "$build/compile_commands.json" "$build/tidy/compile_commands.json" .
folders='(platform|foundation|toolkit|store|viewers|tools|bulk|manager|browser|study|shellext|apps)'
files=("^$(pwd)/$folders/")
if [ -n "$since" ]; then
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$since" -- '*.cpp' | grep -E "^$folders/" || true)
  if [ "${#changed[@]}" -eq 0 ]; then
    echo "clang-tidy: no source changed since $since"
    exit 0
  fi
  files=("${changed[@]/#/$(pwd)/}")
fi
run-clang-tidy -quiet -p "$build/tidy" -j "$jobs" "${files[@]}" > "$build/tidy/report.txt" 2>&1 ||
  status=$?
if [ "${status:-0}" -ne 0 ] || grep -qE '(warning|error):' "$build/tidy/report.txt"; then
  grep -E '(warning|error):' "$build/tidy/report.txt" | sort -u | head -100
  echo "clang-tidy found the above (whole report: $build/tidy/report.txt)"
  exit 1
fi
echo "clang-tidy: no findings"
