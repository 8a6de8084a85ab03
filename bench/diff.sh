#!/usr/bin/env bash
# Times /git:A..B on a repository against `git diff --numstat --no-renames A B`,
# which reads and diffs the same blobs, and /git:HEAD..HEAD, a change of
# nothing, against `quorrel --version`, the cost of starting the program and
# its libraries. Prints medians in milliseconds and the ratios.
# Usage: bench/diff.sh REPOSITORY [A..B] [QUORREL_BINARY]; RUNS=N sets the
# runs of each (21), CORE the processor of the one-core run (0). The default
# range is v2.44.0..v2.45.0, for git's own repository.
set -euo pipefail

repo=$(cd "${1:?usage: bench/diff.sh REPOSITORY [A..B] [QUORREL_BINARY]}" && pwd)
range=${2:-v2.44.0..v2.45.0}
quorrel=$(realpath "${3:-build/release/quorrel}")
runs=${RUNS:-21}
from=${range%%..*}
to=${range##*..}

# Prints the median wall-clock time of $runs runs of a command, in
# milliseconds (bash's clock, to the microsecond).
median() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(awk "BEGIN{printf \"%.2f\", ($end - $start) * 1000}")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

git -C "$repo" diff --numstat --no-renames "$from" "$to" >/dev/null  # warm the page cache
"$quorrel" "$repo" /s "/git:$range" >/dev/null
numstat=$(median git -C "$repo" diff --numstat --no-renames "$from" "$to")
# The same, for the files Quorrel counts alone.
sources=(-- '*.c' '*.h' '*.cpp' '*.cxx' '*.hpp' '*.hxx' '*.cs' '*.java' '*.js' '*.php'
  '*.php3' '*.php4' '*.php5')
numstatSources=$(median git -C "$repo" diff --numstat --no-renames "$from" "$to" "${sources[@]}")
change=$(median "$quorrel" "$repo" /s "/git:$range")
json=$(median "$quorrel" "$repo" /s "/git:$range" /format:json)
change1=$(median taskset -c "${CORE:-0}" "$quorrel" "$repo" /s "/git:$range")
nothing=$(median "$quorrel" "$repo" /s /git:HEAD..HEAD)
version=$(median "$quorrel" --version)
files=$("$quorrel" "$repo" /s "/git:$range" /format:csv | tail -n +2 | wc -l)

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "repository: $repo, range: $range ($files files changed), cores: $(nproc), median of $runs runs"
printf '%-52s %8s\n' "what" "ms"
printf '%-52s %8s\n' "git diff --numstat --no-renames $from $to" "$numstat"
printf '%-52s %8s\n' "the same, -- the counted extensions" "$numstatSources"
printf '%-52s %8s   %s x git diff --numstat, %s x of the counted extensions\n' "quorrel /s /git:$range, all cores" "$change" "$(ratio "$change" "$numstat")" "$(ratio "$change" "$numstatSources")"
printf '%-52s %8s   %s x git diff --numstat\n' "quorrel /s /git:$range /format:json" "$json" "$(ratio "$json" "$numstat")"
printf '%-52s %8s   %s x git diff --numstat\n' "quorrel /s /git:$range, 1 core" "$change1" "$(ratio "$change1" "$numstat")"
printf '%-52s %8s\n' "quorrel /s /git:HEAD..HEAD" "$nothing"
printf '%-52s %8s   (starting the program: %s ms beyond it)\n' "quorrel --version" "$version" "$(awk "BEGIN{printf \"%.2f\", $nothing - $version}")"
