#!/usr/bin/env bash
# Cold start: a whole process that loads the module by name and does one
# GetNameAndMAC count + fill, beside a whole process that calls getifaddrs
# and freeifaddrs (the anchor), both cold_start_host (bench/cold_start_host.c)
# with its job as argument. hyperfine times them side by side; the rounds
# interleave the jobs, each round in the opposite order to the one before,
# so that a machine that speeds up or slows down weighs on both alike.
# Also timed: the module loaded and nothing called, and a process that does
# nothing at all, which shows what of the cost is the process itself.
#
# Prints each job's median (the median of its rounds' medians) and each
# round's ratio module / getifaddrs with their median (the target is at
# most 1.3).
# Usage: bench/cold_start.sh [BUILD_DIR [ROUNDS [RUNS]]]
#   (default: build/default, 10 rounds of 100 runs of each job)
set -euo pipefail
build=${1:-build/default}
rounds=${2:-10}
runs=${3:-100}
host=$build/lib/cold_start_host
if [ ! -x "$host" ]; then
  echo "cold_start.sh: no $host: build the benchmarks of $build first" >&2
  exit 2
fi
if ! command -v hyperfine >/dev/null; then
  echo "cold_start.sh: no hyperfine (scripts/deps.sh linux installs it)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

jobs=(module getifaddrs load nothing)
for round in $(seq 1 "$rounds"); do
  order=("${jobs[@]}")
  if [ $((round % 2)) -eq 0 ]; then order=(nothing load getifaddrs module); fi
  commands=()
  for job in "${order[@]}"; do commands+=("$host $job"); done
  # (Its warnings about outliers and short commands are expected here.)
  hyperfine --shell=none --warmup 10 --runs "$runs" --style none \
    --export-json "$work/round-$round.json" "${commands[@]}" >/dev/null 2>"$work/hyperfine.log" ||
    { cat "$work/hyperfine.log" >&2; exit 1; }
done

/usr/bin/python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
from pathlib import Path

work, rounds = Path(sys.argv[1]), int(sys.argv[2])
medians = {}  # job -> one median per round, in seconds
for round in range(1, rounds + 1):
    for result in json.loads((work / f"round-{round}.json").read_text())["results"]:
        medians.setdefault(result["command"].rsplit(" ", 1)[1], []).append(result["median"])
ratios = [m / g for m, g in zip(medians["module"], medians["getifaddrs"])]
for job in ("module", "getifaddrs", "load", "nothing"):
    print(f"{job:11s} {statistics.median(medians[job]) * 1e3:7.3f} ms")
print("ratio module / getifaddrs per round:", " ".join(f"{r:.2f}" for r in ratios))
print(f"ratio module / getifaddrs: {statistics.median(ratios):.2f} (target <= 1.30)")
PY
