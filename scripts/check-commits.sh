#!/usr/bin/env bash
# Fails when a commit message does not follow the project's habit: a subject of at most 72
# characters, a blank line, then a body saying why. Only commits after FIRST_CHECKED are looked
# at: the history before it has longer subjects and is never rewritten.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 # subjects are counted in characters, not bytes

readonly FIRST_CHECKED=3658ecc56631
readonly LONGEST_SUBJECT=72

if ! git merge-base --is-ancestor "$FIRST_CHECKED" HEAD 2>/dev/null; then
    if [[ "$(git rev-parse --is-shallow-repository)" == true ]]; then
        echo "check-commits: skipped, this clone is shallow ('git fetch --unshallow' gets the history)" >&2
        exit 0
    fi
    echo "check-commits: $FIRST_CHECKED is not in the history of HEAD" >&2
    exit 2
fi

faults=0
for commit in $(git rev-list --no-merges "$FIRST_CHECKED..HEAD"); do
    subject=$(git log -1 --format=%s "$commit")
    second=$(git log -1 --format=%B "$commit" | sed -n 2p)
    body=$(git log -1 --format=%b "$commit" | tr -d '[:space:]')
    problems=()
    ((${#subject} <= LONGEST_SUBJECT)) || problems+=("a subject of ${#subject} characters (at most $LONGEST_SUBJECT)")
    [[ -z "$second" ]] || problems+=("no blank line after the subject")
    [[ -n "$body" ]] || problems+=("no body saying why")
    if ((${#problems[@]})); then
        faults=$((faults + 1))
        echo "check-commits: $(git log -1 --format='%h %s' "$commit")" >&2
        printf '  %s\n' "${problems[@]}" >&2
    fi
done
if ((faults)); then
    echo "Mend them with 'git rebase -i' (reword) before landing; what is on main stays as it is." >&2
    exit 1
fi
echo "check-commits: every commit after $FIRST_CHECKED has a short subject and a body"
