#!/usr/bin/env bash
# Re-makes the reference pictures of tests/pictures after a deliberate change to what a screen
# shows. Every picture case plays and draws its screens anew into a staging folder of the build;
# only when all of them were drawn do the new pictures replace tests/pictures/references (so the
# references of screens no longer pinned go too). Usage: update-pictures.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
references=tests/pictures/references
staging=$(realpath -m "$build/tests/pictures/update")

rm -rf "$staging"
mkdir -p "$staging"
if ! PAWVELLA_UPDATE_PICTURES="$staging" ctest --test-dir "$build" -R '^Pictures/' \
     -j "$jobs" --output-on-failure; then
  echo "update-pictures: not every screen could be reached and drawn; the references are unchanged" >&2
  exit 1
fi
count=$(find "$staging" -name '*.png' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "update-pictures: no picture was drawn (is the picture test built?); the references are unchanged" >&2
  exit 1
fi
rm -rf "$references"
mkdir -p "$references"
cp -r "$staging"/. "$references"/
rm -rf "$staging"
echo "update-pictures: $count references in $references ($(du -sh "$references" | cut -f1)); changed:"
git status --short -- "$references" || true
