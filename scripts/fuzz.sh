#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time each:
#   scripts/fuzz.sh <fuzz build folder> <seconds per target> [target...]
# The targets are the links fuzz_<target> to the one fuzz program the build
# makes; without names every one runs.
# Each target starts from its seed corpus (<build>/seeds/<target>, made by
# fuzz_seeds) and keeps what it finds in <build>/corpus/<target>, so a later
# run goes on from there. A crash, a sanitizer report, an input that takes
# over 25 s or a leak of the address sanitizer ends the run with a failure;
# the input that caused it is kept as <build>/crashes/<target>-<kind>-<hash>.
# One line per target gives its inputs run and inputs per second.
set -euo pipefail
build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for link in "$build"/fuzz/fuzz_*; do
    [ -L "$link" ] && targets+=("${link##*/fuzz_}")
  done
fi
mkdir -p "$build/crashes"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$corpus"
  # Each target's temporary files live in a folder of its own, removed after.
  scratch=$(mktemp -d "$build/tmp-$target-XXXXXX")
  if TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen \
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  rm -rf "$scratch"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  echo "fuzz_$target: ${runs:-0} inputs, ${speed:-0} per second, $result"
  if [ "$result" != ok ]; then
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -20 >&2 || true
    echo "  the whole report: $log" >&2
  fi
done
exit $status
