#!/usr/bin/env bash
# Times `quorrel TREE /s` with twenty /exclude patterns against the same run
# without them, and prints the medians and their ratio. The patterns are the
# kind a .gitignore holds (names, directories, "**", classes, anchored ones)
# and leave out nothing of a tree such as the Linux sources, so both runs
# count the same files and print the same text (checked first).
# Usage: bench/exclude.sh TREE [QUORREL_BINARY]; RUNS=N sets the runs of each (15).
set -euo pipefail

tree=$(cd "${1:?usage: bench/exclude.sh TREE [QUORREL_BINARY]}" && pwd)
quorrel=$(realpath "${2:-build/release/quorrel}")
runs=${RUNS:-15}
patterns=(
  'node_modules/' 'vendor/' '/build' '/out/' '*.min.js' '*.pb.cc' '*.generated.h'
  'third_party/' 'dist/' '**/testdata/**' '**/__pycache__/' 'bazel-*/' 'cmake-build-*/'
  'docs/**/*.tmp.c' '[Rr]elease-*/' '[Oo]bj/' '*~.c' '.#*' '*_autogen/' '/target/**/gen/'
)
excludes=()
for pattern in "${patterns[@]}"; do excludes+=("/exclude:$pattern"); done

if ! cmp -s <("$quorrel" "$tree" /s) <("$quorrel" "$tree" /s "${excludes[@]}"); then
  echo "the patterns leave something out of $tree: the runs would not count the same" >&2
  exit 1
fi

# Runs each command $runs times, alternating them so that the machine's noise
# falls on both alike, and prints the median wall-clock and processor seconds
# (user and system, all threads) of each.
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
plain=() plainCpu=() excluded=() excludedCpu=()
measure() {
  /usr/bin/time -o "$timing" -f '%e %U %S' "$@" >/dev/null 2>&1
  tail -1 "$timing" | awk '{printf "%s %.2f\n", $1, $2 + $3}'
}
"$quorrel" "$tree" /s >/dev/null  # warm the page cache
for _ in $(seq "$runs"); do
  read -r wall cpu < <(measure "$quorrel" "$tree" /s)
  plain+=("$wall") plainCpu+=("$cpu")
  read -r wall cpu < <(measure "$quorrel" "$tree" /s "${excludes[@]}")
  excluded+=("$wall") excludedCpu+=("$cpu")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
m0=$(median "${plain[@]}") c0=$(median "${plainCpu[@]}")
m20=$(median "${excluded[@]}") c20=$(median "${excludedCpu[@]}")
echo "tree: $tree, cores: $(nproc), runs: $runs each, medians"
printf '%-40s %8s %12s\n' "what" "seconds" "cpu seconds"
printf '%-40s %8s %12s\n' "quorrel /s" "$m0" "$c0"
printf '%-40s %8s %12s   %s x without patterns (cpu: %s x)\n' \
  "quorrel /s with ${#patterns[@]} /exclude patterns" "$m20" "$c20" "$(ratio "$m20" "$m0")" \
  "$(ratio "$c20" "$c0")"
