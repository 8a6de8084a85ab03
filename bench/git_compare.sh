#!/usr/bin/env bash
# Times /git and /git:HEAD on a git repository with a checkout: /git:HEAD
# against `git archive HEAD`, which reads the same blobs, and /git against
# the plain walk of the same checkout. Prints medians and the ratios.
# Usage: bench/git_compare.sh REPOSITORY [QUORREL_BINARY]
# To make a repository of the Linux sources in one packed commit (from
# Debian's linux-source package, extracted in a directory of your own):
#   cp -a linux-source-6.1 linux && cd linux && git init -q && git add -A -f &&
#   git commit -qm linux && git gc -q
set -euo pipefail

repo=$(cd "${1:?usage: bench/git_compare.sh REPOSITORY [QUORREL_BINARY]}" && pwd)
quorrel=$(realpath "${2:-build/release/quorrel}")
runs=${RUNS:-7}
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

# shellcheck source=bench/median.sh
source "$(dirname "$0")/median.sh"

git -C "$repo" archive HEAD -o /dev/null  # warm the page cache
"$quorrel" "$repo" /s >/dev/null
read -r archive _ < <(median git -C "$repo" archive HEAD -o /dev/null)
read -r tree treeRss < <(median "$quorrel" "$repo" /s /git:HEAD)
read -r tree1 _ < <(RUNS=1 median taskset -c 0 "$quorrel" "$repo" /s /git:HEAD)
read -r plain _ < <(median "$quorrel" "$repo" /s)
read -r index indexRss < <(median "$quorrel" "$repo" /s /git)

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "repository: $repo, cores: $(nproc), median of $runs runs"
printf '%-44s %8s\n' "what" "seconds"
printf '%-44s %8s\n' "git archive HEAD -o /dev/null" "$archive"
printf '%-44s %8s   %s x git archive, peak %s KB\n' "quorrel /s /git:HEAD, all cores" "$tree" "$(ratio "$tree" "$archive")" "$treeRss"
printf '%-44s %8s   (one run)\n' "quorrel /s /git:HEAD, 1 core" "$tree1"
printf '%-44s %8s\n' "quorrel /s, the checkout" "$plain"
printf '%-44s %8s   %s x the plain walk, peak %s KB\n' "quorrel /s /git, all cores" "$index" "$(ratio "$index" "$plain")" "$indexRss"
