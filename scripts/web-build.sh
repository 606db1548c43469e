#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: our page (index.html), pawvella.js,
# pawvella.wasm and pawvella.data (the resources, packed). The resources come from the native
# build's asset generator, so the native build is configured and its assets made first.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
WEB_BUILD=${WEB_BUILD:-build-web}
JOBS=${JOBS:-$(nproc)}

bash scripts/setup.sh
cmake --build "$BUILD" --target assets -j "$JOBS" >/dev/null
# Emscripten's JavaScript optimiser finds Debian's acorn here.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$WEB_BUILD/build.ninja" ]; then
  emcmake cmake -S . -B "$WEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPAWVELLA_RESOURCE_DIR="$PWD/$BUILD/Resources" >/dev/null
fi
cmake --build "$WEB_BUILD" -j "$JOBS" "$@"
