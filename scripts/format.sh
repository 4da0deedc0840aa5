#!/usr/bin/env bash
# Formats every tracked C++ file with clang-format; with --check, changes
# nothing and fails on any file that is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  # Each file against what clang-format makes of it: its --dry-run reports a
  # change in namespace comments that name a namespace in Chinese although
  # the text it writes is the same.
  unformatted=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 20 -P "$(nproc)" sh -c 'for f; do clang-format "$f" | cmp -s - "$f" || echo "$f"; done' sh)
  if [ -n "$unformatted" ]; then
    echo "Not formatted (make format):"
    echo "$unformatted"
    exit 1
  fi
  echo "clang-format: ${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi
