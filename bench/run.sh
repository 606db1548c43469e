#!/usr/bin/env bash
# Runs every benchmark program built into BUILD/bench and prints its figures.
set -euo pipefail
build=${1:-build}
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
