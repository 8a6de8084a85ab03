#!/usr/bin/env bash
# Times Quorrel on a source tree against the cost of reading the same files
# once (serially and with one reader per core) and against cloc, and prints
# the ratios, then times the formats against the verbose text (median of
# MEDIAN_RUNS runs each, 5 by default, interleaved so that a noisy machine
# treats them alike). Usage: bench/compare.sh TREE [QUORREL_BINARY]
# Needs GNU time (/usr/bin/time) for peak memory; cloc is timed when present.
set -euo pipefail

tree=$(cd "${1:?usage: bench/compare.sh TREE [QUORREL_BINARY]}" && pwd)
quorrel=$(realpath "${2:-build/release/quorrel}")
cores=$(nproc)
runs=${RUNS:-3}
list=$(mktemp)
timing=$(mktemp)
trap 'rm -f "$list" "$timing"' EXIT

# The files Quorrel counts: its 13 extensions, outside directories whose
# names begin with a dot, links to files followed. Quorrel walks each
# directory once, so for a tree whose directory links lead within it, the
# directories find reaches without following links are the ones it counts.
find "$tree" -name '.?*' -type d -prune -o -xtype f \( -iname '*.c' -o -iname '*.h' \
  -o -iname '*.cpp' -o -iname '*.hpp' -o -iname '*.cxx' -o -iname '*.hxx' -o -iname '*.cs' \
  -o -iname '*.java' -o -iname '*.js' -o -iname '*.php' -o -iname '*.php[345]' \) -print0 \
  >"$list"
files=$(tr -cd '\0' <"$list" | wc -c)
bytes=$(xargs -0 cat <"$list" | wc -c)

# Prints the best time in seconds of $runs runs of a command (one run when
# ONCE=1), and the largest peak resident set in KB.
best() {
  local t best_t="" rss=0 out count=$runs
  [ "${ONCE:-0}" = 1 ] && count=1
  for _ in $(seq "$count"); do
    /usr/bin/time -o "$timing" -f '%e %M' "$@" >/dev/null 2>&1
    out=$(tail -1 "$timing")
    t=${out% *}
    [ -z "$best_t" ] || awk "BEGIN{exit !($t < $best_t)}" && best_t=$t
    [ "${out#* }" -gt "$rss" ] && rss=${out#* }
  done
  echo "$best_t $rss"
}

cat "$list" | xargs -0 cat >/dev/null  # warm the page cache
read -r read1 _ < <(best sh -c "taskset -c 0 xargs -0 cat <'$list' >/dev/null")
read -r readN _ < <(best sh -c "xargs -0 -P $cores -n 200 cat <'$list' >/dev/null")
read -r q1 rss1 < <(best taskset -c 0 "$quorrel" "$tree" /s)
read -r q2 _ < <(best taskset -c 0,1 "$quorrel" "$tree" /s)
read -r qN rssN < <(best "$quorrel" "$tree" /s)
read -r qv _ < <(best "$quorrel" "$tree" /s /v)
lines=$("$quorrel" "$tree" /s | awk '/Total number of lines/ {n=$NF} END {print n}')

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "tree: $tree"
echo "files: $files, bytes: $bytes, lines: $lines, cores: $cores"
printf '%-44s %8s\n' "what" "seconds"
printf '%-44s %8s\n' "read every file once, 1 core" "$read1"
printf '%-44s %8s\n' "read every file once, $cores readers" "$readN"
printf '%-44s %8s   %s x the serial read, peak %s KB\n' "quorrel /s, 1 core (taskset -c 0)" "$q1" "$(ratio "$q1" "$read1")" "$rss1"
printf '%-44s %8s   %s x faster than 1 core\n' "quorrel /s, 2 cores (taskset -c 0,1)" "$q2" "$(ratio "$q1" "$q2")"
printf '%-44s %8s   %s x the parallel read, peak %s KB\n' "quorrel /s, all $cores cores" "$qN" "$(ratio "$qN" "$readN")" "$rssN"
printf '%-44s %8s\n' "quorrel /s /v, all cores" "$qv"
awk "BEGIN{printf \"lines per second: %.0f (1 core), %.0f (all cores)\n\", $lines / $q1, $lines / $qN}"
# The formats, each run in turn so that noise falls on all of them alike;
# prints the median seconds and the largest peak resident set of each.
formats=("/v" "/format:json" "/format:csv" "/format:text /languages")
declare -A seconds peak
for _ in $(seq "${MEDIAN_RUNS:-5}"); do
  for f in "${formats[@]}"; do
    # shellcheck disable=SC2086  # the options are words
    /usr/bin/time -o "$timing" -f '%e %M' "$quorrel" "$tree" /s $f >/dev/null 2>&1
    read -r t m <"$timing"
    seconds[$f]+="$t "
    [ "$m" -gt "${peak[$f]:-0}" ] && peak[$f]=$m
  done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
mv=$(median "${seconds[/v]}")
for f in "${formats[@]}"; do
  m=$(median "${seconds[$f]}")
  printf '%-44s %8s   %s x /s /v, peak %s KB\n' "quorrel /s $f, median" "$m" \
    "$(ratio "$m" "$mv")" "${peak[$f]}"
done
if command -v cloc >/dev/null && [ "${CLOC:-1}" = 1 ]; then
  read -r c1 _ < <(ONCE=1 best taskset -c 0 cloc --quiet "$tree")
  printf '%-44s %8s   %s x quorrel on 1 core\n' "cloc, 1 core" "$c1" "$(ratio "$c1" "$q1")"
fi
