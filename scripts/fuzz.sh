#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short time (FUZZ_SECONDS, default 20)
# from its corpus. A crash leaves its input in the build folder; copy it into fuzz/corpus/<name>/
# once fixed, so it stays a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPAWVELLA_SANITIZE=ON -DPAWVELLA_FUZZ=ON -DPAWVELLA_TESTS=OFF -DPAWVELLA_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzzers ${JOBS:+-j "$JOBS"}
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  corpus=fuzz/corpus/$name
  work=$build/fuzz-work/$name
  mkdir -p "$work" "$corpus"
  echo "== fuzz $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -artifact_prefix="$build/fuzz-work/$name-" -print_final_stats=1 "$work" "$corpus" 2>"$work.log"; then
    echo "fuzz $name FAILED; see $work.log"; tail -30 "$work.log"; status=1
  else
    grep -E 'stat::number_of_executed_units' "$work.log" || true
  fi
done
exit $status
