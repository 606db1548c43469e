#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it plays by itself (the autoplay writes the
# settings at every finished phase and every change of language or sound), many times over, and
# checks after each kill what a returning player would find: the settings file (or, failing it,
# its backup) reads as JSON with every entry the player had before, and no progress lost.
#
#   scripts/kill-mid-write.sh [RUNS] [PARALLEL]      (defaults 100 and 4; needs a built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
parallel=${2:-4}
game=${PAWVELLA:-build/platform/desktop/pawvella}
[ -x "$game" ] || { echo "build the game first (make build)"; exit 2; }
work=$(mktemp -d /tmp/pawvella-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A returning player: phase 2 finished, French chosen by hand.
cat >"$work/returning.json" <<'JSON'
{"format": 1, "values": {"Completlevel": {"int": 2}, "IsLocalAppLanguage": {"bool": true},
 "MyMultiLanguageID": {"int": 3}, "Scale_Ratio": {"float": 1.0}}}
JSON

one_run() {
    local n=$1 data="$work/run-$1"
    mkdir -p "$data"
    cp "$work/returning.json" "$data/settings.json"
    # Most kills land in the first seconds, where the launch and the first phases write.
    local delay
    delay=$(python3 -c "import random; random.seed($n); print(round(random.choice([random.uniform(0.05, 2), random.uniform(0.05, 20)]), 3))")
    "$game" --headless --autoplay --data-dir "$data" >"$data.log" 2>&1 &
    local pid=$!
    sleep "$delay"
    local killed=no
    if kill -9 "$pid" 2>/dev/null; then killed=yes; fi
    wait "$pid" 2>/dev/null || true
    local inflight=no
    compgen -G "$data/settings.json.*tmp*" >/dev/null && inflight=yes
    python3 - "$data" "$n" "$killed" "$inflight" <<'PY'
import json, os, sys
data, n, killed, inflight = sys.argv[1:]
def read(name):
    try:
        with open(os.path.join(data, name)) as f:
            return json.load(f)["values"]
    except Exception:
        return None
values = read("settings.json") or read("settings.json.bak")
problems = []
if values is None:
    problems.append("neither the settings file nor its backup reads")
else:
    level = values.get("Completlevel", {}).get("int", -1)
    if level < 2:
        problems.append(f"Completlevel is {level}, was 2")
    if values.get("MyMultiLanguageID", {}).get("int") != 3 or values.get("IsLocalAppLanguage", {}).get("bool") is not True:
        problems.append("the chosen language is gone")
print(f"run {n}: killed={killed} write-in-flight={inflight} {'LOST: ' + '; '.join(problems) if problems else 'ok'}")
PY
}
export -f one_run
export work game

seq 1 "$runs" | xargs -P "$parallel" -I{} bash -c 'one_run {}' | tee "$work/results.txt"
total=$(grep -c '^run ' "$work/results.txt" || true)
killed=$(grep -c 'killed=yes' "$work/results.txt" || true)
inflight=$(grep -c 'write-in-flight=yes' "$work/results.txt" || true)
lost=$(grep -c 'LOST' "$work/results.txt" || true)
echo "kill -9: $total runs, $killed killed while playing, $inflight with a write in flight, $lost lost something"
[ "$lost" -eq 0 ]
