#!/usr/bin/env bash
# Times /history over the first-parent history of HEAD of a git repository
# (bare or not) against the cost of inflating each distinct counted blob of
# that history once (`git cat-file --batch`, one thread), and beside it the
# per-commit way: /git:COMMIT for 100 commits spread over the same history,
# and what the whole history would take that way. Prints medians, peaks and
# the ratios.
# Usage: bench/history.sh REPOSITORY [QUORREL_BINARY]
# git's own repository is a good subject: git clone --bare https://git.kernel.org/pub/scm/git/git.git
set -euo pipefail

repo=$(cd "${1:?usage: bench/history.sh REPOSITORY [QUORREL_BINARY]}" && pwd)
quorrel=$(realpath "${2:-build/release/quorrel}")
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timing="$work/timing"
# shellcheck source=bench/median.sh
source "$(dirname "$0")/median.sh"

# The distinct blobs of the history under the extensions counted (each at
# the first path git lists it by), and the first-parent commits.
git -C "$repo" rev-list --objects --first-parent HEAD |
  grep -iE '\.(c|h|cpp|cxx|hpp|hxx|cs|java|js|php|php3|php4|php5)$' |
  awk '{print $1}' | sort -u >"$work/blobs"
git -C "$repo" rev-list --first-parent HEAD >"$work/commits"
commits=$(wc -l <"$work/commits")
blobs=$(wc -l <"$work/blobs")
bytes=$(git -C "$repo" cat-file --batch-check='%(objectsize)' <"$work/blobs" |
  awk '{s += $1} END {print s}')

git -C "$repo" cat-file --batch <"$work/blobs" >/dev/null  # warm the page cache
# shellcheck disable=SC2016 # expanded by the inner shell
read -r catFile _ < <(median sh -c 'git -C "$1" cat-file --batch <"$2"' sh "$repo" "$work/blobs")
read -r history historyRss < <(median "$quorrel" "$repo" /s /history /f:csv)

# 100 commits spread evenly over the history, each counted on its own.
step=$(((commits + 99) / 100))
awk -v step="$step" 'NR % step == 1' "$work/commits" | head -100 >"$work/sample"
sampled=$(wc -l <"$work/sample")
start=$(date +%s.%N)
while read -r commit; do
  "$quorrel" "$repo" /s "/git:$commit" /f:csv >/dev/null
done <"$work/sample"
perCommit=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN{printf "%.2f", e - s}')
whole=$(awk -v t="$perCommit" -v n="$sampled" -v all="$commits" 'BEGIN{printf "%.0f", t / n * all}')

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "repository: $repo, cores: $(nproc), median of $runs runs"
echo "first-parent history of HEAD: $commits commits, $blobs distinct counted blobs, $bytes bytes"
printf '%-52s %9s\n' "what" "seconds"
printf '%-52s %9s\n' "git cat-file --batch, the distinct blobs" "$catFile"
printf '%-52s %9s   %s x cat-file, peak %s KB\n' "quorrel /s /history, all cores" "$history" \
  "$(ratio "$history" "$catFile")" "$historyRss"
printf '%-52s %9s   (%s commits, one run each)\n' "quorrel /s /git:COMMIT, $sampled commits" \
  "$perCommit" "$sampled"
printf '%-52s %9s   %s x /history\n' "the same for all $commits commits (estimated)" "$whole" \
  "$(ratio "$whole" "$history")"
