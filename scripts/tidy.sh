#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's sources,
# on the compile commands of the build in $1 (moc and the precompiled
# headers are made there first); any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
python3 scripts/tidy_commands.py "$build/compile_commands.json" "$build/tidy/compile_commands.json" .
run-clang-tidy -quiet -p "$build/tidy" -j "$jobs" "^$(pwd)/(platform|foundation|toolkit|store|viewers|tools|bulk|manager|browser|study|shellext|apps)/" \
  > "$build/tidy/report.txt" 2>&1 || status=$?
if [ "${status:-0}" -ne 0 ] || grep -qE '(warning|error):' "$build/tidy/report.txt"; then
  grep -E '(warning|error):' "$build/tidy/report.txt" | sort -u | head -100
  echo "clang-tidy found the above (whole report: $build/tidy/report.txt)"
  exit 1
fi
echo "clang-tidy: no findings"
