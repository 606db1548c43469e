#!/usr/bin/env bash
# Kills the game with SIGKILL while it plays by itself (the autoplay writes the settings at every
# finished phase and every change of language or sound), many times over, and checks after each
# kill what a returning player would find: the settings file (or, failing it, its backup) reads as
# JSON with every entry the player had before, and no progress lost. Half the runs are killed at a
# random moment; the other half the moment a write has begun (its temporary file has appeared),
# after a random number of earlier writes.
#
#   scripts/kill-mid-write.sh [RUNS] [PARALLEL]      (defaults 100 and 4; needs a built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${PAWVELLA:-build/platform/desktop/pawvella}
[ -x "$game" ] || { echo "build the game first (make build)"; exit 2; }
exec python3 - "$game" "${1:-100}" "${2:-4}" <<'PY'
import concurrent.futures, json, os, random, shutil, signal, subprocess, sys, tempfile, time

game, runs, parallel = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
work = tempfile.mkdtemp(prefix="pawvella-kill-")
# A returning player: phase 2 finished, French chosen by hand.
RETURNING = {"format": 1, "values": {"Completlevel": {"int": 2}, "IsLocalAppLanguage": {"bool": True},
                                     "MyMultiLanguageID": {"int": 3}, "Scale_Ratio": {"float": 1.0}}}

def writes_begun(data):
    return [name for name in os.listdir(data) if ".tmp" in name]

def one_run(n):
    rng = random.Random(n)
    data = os.path.join(work, f"run-{n}")
    os.makedirs(data)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump(RETURNING, f)
    game_process = subprocess.Popen([game, "--headless", "--autoplay", "--data-dir", data],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mid_write = n % 2 == 0
    deadline = time.monotonic() + (60 if mid_write else rng.uniform(0.05, 20))
    writes_to_skip, seen, in_flight = rng.randint(0, 3), set(), False
    while game_process.poll() is None and time.monotonic() < deadline:
        if mid_write:
            begun = set(writes_begun(data)) - seen
            if begun:
                if writes_to_skip == 0:
                    in_flight = True
                    break
                writes_to_skip -= 1
                seen |= begun
            time.sleep(0.0002)
        else:
            time.sleep(0.01)
    killed = game_process.poll() is None
    if killed:
        game_process.send_signal(signal.SIGKILL)
    game_process.wait()
    in_flight = in_flight and bool(writes_begun(data))  # still unfinished when the kill landed
    values = None
    for name in ("settings.json", "settings.json.bak"):
        try:
            with open(os.path.join(data, name)) as f:
                values = json.load(f)["values"]
            break
        except Exception:
            pass
    problems = []
    if values is None:
        problems.append("neither the settings file nor its backup reads")
    else:
        level = values.get("Completlevel", {}).get("int", -1)
        if level < 2:
            problems.append(f"Completlevel is {level}, was 2")
        if values.get("MyMultiLanguageID", {}).get("int") != 3 or \
           values.get("IsLocalAppLanguage", {}).get("bool") is not True:
            problems.append("the chosen language is gone")
    shutil.rmtree(data, ignore_errors=True)
    return n, killed, in_flight, problems

try:
    with concurrent.futures.ThreadPoolExecutor(parallel) as pool:
        results = list(pool.map(one_run, range(1, runs + 1)))
finally:
    shutil.rmtree(work, ignore_errors=True)
for n, killed, in_flight, problems in results:
    if problems:
        print(f"run {n}: LOST: {'; '.join(problems)}")
killed = sum(1 for r in results if r[1])
in_flight = sum(1 for r in results if r[2])
lost = sum(1 for r in results if r[3])
print(f"kill -9: {len(results)} runs, {killed} killed while playing, {in_flight} of them with a settings "
      f"write begun and not finished, {lost} lost something")
sys.exit(1 if lost else 0)
PY
