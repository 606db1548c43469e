#!/usr/bin/env bash
# Fails when a registered test has no kind: every test carries the label of its kind, which
# `make check` selects by and which gives the test its time limit (tests/CMakeLists.txt).
set -euo pipefail
build=${1:-build}
unlabelled=$(ctest --test-dir "$build" -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p')
if [[ -n "$unlabelled" ]]; then
    echo "check-test-kinds: these tests have no kind, so no label and no time limit of their own:" >&2
    sed 's/^/  /' <<<"$unlabelled" >&2
    echo "Give each one with pawvella_test_kind(KIND TESTS name...) (or KIND of pawvella_test_suite)" >&2
    echo "in its CMakeLists.txt; the kinds are listed at the top of tests/CMakeLists.txt." >&2
    exit 1
fi
