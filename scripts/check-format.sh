#!/usr/bin/env bash
# Fails when a tracked C++ file is not laid out as .clang-format says, naming each such file and
# the command that mends them. Checks the working tree as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed (bash scripts/setup.sh installs it)" >&2
    exit 2
fi

# clang-format names the file of every violation ("path:line:col: error: ..."); a file it cannot
# read or parse is reported as its own error line and counts as unformatted too.
report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r -P 8 -n 24 clang-format --dry-run --Werror 2>&1 || true)
mapfile -t unformatted < <(sed -n 's/^\([^:]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if ((${#unformatted[@]} == 0)) && grep -q 'error' <<<"$report"; then
    echo "check-format: clang-format failed:" >&2
    echo "$report" >&2
    exit 2
fi

if ((${#unformatted[@]})); then
    echo "check-format: ${#unformatted[@]} C++ file(s) not formatted:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Run 'make format' (clang-format -i on every tracked C++ file), then review and commit." >&2
    exit 1
fi
echo "check-format: every tracked C++ file is formatted"
