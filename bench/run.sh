#!/usr/bin/env bash
# Runs every benchmark program built into BUILD/bench and prints its figures. The OpenGL figures
# need a display: without one, the whole run goes under Xvfb (Mesa's llvmpipe rasteriser, with
# LP_NUM_THREADS threads, 2 unless set), so every figure comes from the same run.
set -euo pipefail
build=${1:-build}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), load $(cut -d' ' -f1-3 /proc/loadavg), LP_NUM_THREADS=$LP_NUM_THREADS"
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
# The browser build's loads and frames (bench/web/load_bench.mjs), when it has been built.
web=${WEB_BUILD:-build-web}
if [ -f "$web/index.html" ] && command -v node >/dev/null; then
  echo "== web load"
  node "$(dirname "$0")/web/load_bench.mjs" --web-build "$web" 2> >(grep -v 'ERROR:' >&2)
else
  echo "== web load: skipped (no $web/index.html: make web builds it)"
fi
