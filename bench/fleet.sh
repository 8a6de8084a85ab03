#!/usr/bin/env bash
# Times quorrel-fleet on generated repositories: a plain loop of quorrel runs,
# then the fleet with 1, 2, 4 and 8 workers of a local cluster (in all, and
# split by --timings into starting the cluster, counting and closing it), and
# where the time of a task goes: the fleet's own share, with a quorrel that
# only prints a document, quorrel's process start, and Dask alone. Prints
# medians and the speed-ups of the counting.
# Usage: bench/fleet.sh [REPOSITORIES [WORKERS...]]
#   REPOSITORIES  how many to generate (default 200), packed as mirrors are
#   WORKERS       the worker counts to time (default 1 2 4 8)
# QUORREL names the program (default build/release/quorrel); RUNS the runs
# of each measurement (default 3); FILES the source files of the largest
# repository (default 400; sizes run from a tenth of it up).
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-200}
shift || true
workers=("$@")
[ ${#workers[@]} -gt 0 ] || workers=(1 2 4 8)
quorrel=$(realpath "${QUORREL:-build/release/quorrel}")
fleet=(/usr/bin/python3 "$PWD/fleet/quorrel-fleet")
runs=${RUNS:-3}
files=${FILES:-400}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PYTHONDONTWRITEBYTECODE=1 GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME=bench GIT_AUTHOR_EMAIL=bench@example.org
export GIT_COMMITTER_NAME=bench GIT_COMMITTER_EMAIL=bench@example.org

# Repository r holds between files/10 and files C, header, Java and
# JavaScript files of up to 300 lines of mixed code, comments and directives.
echo "fleet.sh: generating $count repositories in $scratch" >&2
mkdir -p "$scratch/repos"
for r in $(seq 0 $((count - 1))); do
  repo="$scratch/repos/r$r"
  mkdir -p "$repo"
  awk -v root="$repo" -v r="$r" -v most="$files" 'BEGIN {
    n = int(most / 10) + (r * 7919) % (most - int(most / 10) + 1)
    split("c h java js", ext, " ")
    for (f = 0; f < n; ++f) {
      dir = root "/d" (f % 9)
      if (!(dir in made)) { system("mkdir -p \"" dir "\""); made[dir] = 1 }
      file = dir "/f" f "." ext[f % 4 + 1]
      lines = (r * 131 + f * 17) % 300
      for (l = 0; l < lines; ++l) {
        kind = (l * 7 + f + r) % 6
        if (kind == 0) print "int x" l " = 1; // note" > file
        else if (kind == 1) print "/* block " l > file
        else if (kind == 2) print "   still the comment */" > file
        else if (kind == 3) print "#define A" l > file
        else if (kind == 4) print "" > file
        else print "s = \"/* no comment */\";" > file
      }
      close(file)
    }
  }'
  git -C "$repo" init -q
  git -C "$repo" add -A
  git -C "$repo" commit -qm "r$r"
  git -C "$repo" gc -q
  echo "r$r"
done >"$scratch/repos/list"
du -sh "$scratch/repos" | awk '{print "fleet.sh: " $1 " of repositories"}' >&2

# A stand-in for quorrel that prints the smallest document and nothing more:
# what is left of a task's time is the fleet's own.
cat >"$scratch/null-quorrel" <<'EOF'
#!/bin/sh
echo '{"version":"0","summary":{"files":0},"languages":{}}'
EOF
chmod +x "$scratch/null-quorrel"

median() {  # the median wall time in seconds of $runs runs of a command
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$scratch/err" || [ $? -eq 1 ] || { cat "$scratch/err" >&2; exit 1; }
    end=$(date +%s.%N)
    times+=("$(awk "BEGIN{printf \"%.2f\", $end - $start}")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
loop() {
  while read -r repo; do
    "$quorrel" "$scratch/repos/$repo" /s /git:HEAD /format:json >/dev/null
  done <"$scratch/repos/list"
}

loop  # warm the page cache
"${fleet[@]}" "$scratch/repos/list" --workers 1 --quorrel "$quorrel" >"$scratch/fleet.json"
/usr/bin/python3 - "$scratch/fleet.json" <<'PY' >&2
import json, sys
summary = json.load(open(sys.argv[1]))["summary"]
print(f"fleet.sh: {summary['repositories']} repositories, {summary['files']} files, "
      f"{summary['lines']} lines, {summary['failed']} failed")
PY

# One run of the fleet: its wall time, then the seconds it gives with
# --timings for starting the cluster, counting and closing it.
fleet_run() {
  local start end
  start=$(date +%s.%N)
  "${fleet[@]}" "$@" --timings >/dev/null 2>"$scratch/err" || [ $? -eq 1 ] ||
    { cat "$scratch/err" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$(awk "BEGIN{printf \"%.2f\", $end - $start}")" \
    "$(grep -o '[0-9.]* s to' "$scratch/err" | awk '{printf "%.2f ", $1}')"
}
# The medians, column by column, of $runs runs of fleet_run.
fleet_median() {
  for _ in $(seq "$runs"); do fleet_run "$@"; done >"$scratch/runs"
  for column in 1 2 3 4; do
    awk -v c=$column '{print $c}' "$scratch/runs" | sort -n | sed -n "$(((runs + 1) / 2))p"
  done | tr '\n' ' '
  echo
}

plain=$(median loop)
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "$count repositories, $(nproc) cores, median of $runs runs; seconds"
printf '%-28s %6s %6s %9s %6s %9s\n' "what" "total" "start" "counting" "close" "speed-up"
printf '%-28s %6s %6s %9s\n' "loop of quorrel runs" "$plain" "" "$plain"
for n in "${workers[@]}"; do
  read -r total start counting close < <(fleet_median "$scratch/repos/list" --workers "$n" \
    --quorrel "$quorrel")
  [ -n "${first:-}" ] || first=$counting
  printf '%-28s %6s %6s %9s %6s %9s\n' "quorrel-fleet --workers $n" "$total" "$start" \
    "$counting" "$close" "$(ratio "$first" "$counting")"
done
read -r _ _ null _ < <(fleet_median "$scratch/repos/list" --workers 1 \
  --quorrel "$scratch/null-quorrel")
echo "a task with a quorrel that prints a document and ends, 1 worker:" \
  "$(awk "BEGIN{printf \"%.1f\", $null * 1000 / $count}") ms"
echo "a repository in the loop of quorrel runs: $(awk "BEGIN{printf \"%.1f\", $plain * 1000 / $count}") ms"
version_runs=$(median sh -c "for i in \$(seq 100); do '$quorrel' --version; done")
echo "quorrel --version (its process start): $(awk "BEGIN{printf \"%.1f\", $version_runs * 10}") ms"

# Dask alone: tasks that do nothing, on 1 and on 8 workers, for the rate at
# which this machine's scheduler hands out tasks.
cat >"$scratch/rate.py" <<'PY'
import logging, sys, time
from distributed import Client, LocalCluster

def nothing(i):
    return {"i": i}

if __name__ == "__main__":
    tasks = int(sys.argv[1])
    for workers in (1, 8):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          host="127.0.0.1", scheduler_port=0, dashboard_address=None,
                          silence_logs=logging.ERROR) as cluster, \
                Client(cluster, set_as_default=False) as client:
            start = time.perf_counter()
            client.gather(client.map(nothing, range(tasks), pure=False))
            seconds = time.perf_counter() - start
            print(f"{tasks} tasks that do nothing, {workers} worker(s): {seconds:.2f} s, "
                  f"{tasks / seconds:.0f} tasks a second")
PY
(cd "$scratch" && /usr/bin/python3 rate.py "$((count * 10))" 2>/dev/null)
