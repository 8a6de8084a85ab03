#!/usr/bin/env bash
# Times Quorrel on a source tree against the cost of reading the same files
# once (serially and with one reader per core), against counting their line
# ends with `wc -l` (the same two ways), and against cloc, and prints the
# ratios, then the formats against the verbose text, then /type:all against
# `wc -l` over the files it counts, the languages it knows. Usage:
# bench/compare.sh TREE [QUORREL_BINARY]
# Needs GNU time (/usr/bin/time) for peak memory; cloc is timed when present.
# RUNS sets the runs of each command (default 5); the median is shown, and
# the commands take turns run by run, so a busy machine slows all alike.
# CORE picks the processor of the one-core runs (default 0; the two-core run
# adds the next one).
set -euo pipefail

tree=$(cd "${1:?usage: bench/compare.sh TREE [QUORREL_BINARY]}" && pwd)
quorrel=$(realpath "${2:-build/release/quorrel}")
cores=$(nproc)
runs=${RUNS:-5}
core=${CORE:-0}
cores2="$core,$((core + 1))"
list=$(mktemp)
typelist=$(mktemp)
timing=$(mktemp)
trap 'rm -f "$list" "$typelist" "$timing"' EXIT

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

# Runs each named command $runs times (once when ONCE=1), in turn, and sets
# median_<name> to its median time in seconds and peak_<name> to its largest
# peak resident set in KB.
measure() {
  local count=$runs name i t
  [ "${ONCE:-0}" = 1 ] && count=1
  local -A times=() peaks=()
  for i in $(seq "$count"); do
    for name in "$@"; do
      # GNU time gives the peak; the clock around it gives milliseconds,
      # where its own figure has hundredths of a second.
      local start=$EPOCHREALTIME
      /usr/bin/time -o "$timing" -f '%M' bash -c "${commands[$name]}" >/dev/null 2>&1
      t=$(awk "BEGIN{printf \"%.3f\", $EPOCHREALTIME - $start}")
      read -r peak <"$timing"
      times[$name]+="$t "
      [ "$peak" -gt "${peaks[$name]:-0}" ] && peaks[$name]=$peak
    done
  done
  for name in "$@"; do
    printf -v "median_$name" '%s' "$(echo "${times[$name]}" | tr ' ' '\n' | grep . | sort -g |
      awk '{v[NR]=$1} END {print (NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2)}')"
    printf -v "peak_$name" '%s' "${peaks[$name]}"
  done
}

declare -A commands=(
  [read1]="taskset -c $core xargs -0 cat <'$list'"
  [readN]="xargs -0 -P $cores -n 200 cat <'$list'"
  [wc1]="taskset -c $core xargs -0 wc -l <'$list'"
  [wcN]="xargs -0 -P $cores -n 200 wc -l <'$list'"
  [q1]="taskset -c $core '$quorrel' '$tree' /s"
  [q2]="taskset -c $cores2 '$quorrel' '$tree' /s"
  [qN]="'$quorrel' '$tree' /s"
  [qv]="'$quorrel' '$tree' /s /v"
  [json]="'$quorrel' '$tree' /s /format:json"
  [csv]="'$quorrel' '$tree' /s /format:csv"
  [languages]="'$quorrel' '$tree' /s /format:text /languages"
)

cat "$list" | xargs -0 cat >/dev/null  # warm the page cache
measure read1 readN wc1 wcN q1 q2 qN qv json csv languages
lines=$("$quorrel" "$tree" /s | awk '/Total number of lines/ {n=$NF} END {print n}')

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "tree: $tree"
echo "files: $files, bytes: $bytes, lines: $lines, cores: $cores, median of $runs runs"
printf '%-44s %8s\n' "what" "seconds"
printf '%-44s %8s\n' "read every file once, 1 core" "$median_read1"
printf '%-44s %8s\n' "read every file once, $cores readers" "$median_readN"
printf '%-44s %8s\n' "wc -l, 1 core" "$median_wc1"
printf '%-44s %8s\n' "wc -l, $cores processes" "$median_wcN"
printf '%-44s %8s   %s x the serial wc -l, %s x the serial read, peak %s KB\n' \
  "quorrel /s, 1 core (taskset -c $core)" "$median_q1" "$(ratio "$median_q1" "$median_wc1")" \
  "$(ratio "$median_q1" "$median_read1")" "$peak_q1"
printf '%-44s %8s   %s x faster than 1 core\n' "quorrel /s, 2 cores (taskset -c $cores2)" "$median_q2" \
  "$(ratio "$median_q1" "$median_q2")"
printf '%-44s %8s   %s x the parallel wc -l, %s x the parallel read, peak %s KB\n' \
  "quorrel /s, all $cores cores" "$median_qN" "$(ratio "$median_qN" "$median_wcN")" \
  "$(ratio "$median_qN" "$median_readN")" "$peak_qN"
printf '%-44s %8s\n' "quorrel /s /v, all cores" "$median_qv"
awk "BEGIN{printf \"lines per second: %.0f (1 core), %.0f (all cores)\n\", $lines / $median_q1, $lines / $median_qN}"
# The formats against the verbose text.
for f in qv:/v json:/format:json csv:/format:csv "languages:/format:text /languages"; do
  name=${f%%:*}
  median=median_$name peak=peak_$name
  printf '%-44s %8s   %s x /s /v, peak %s KB\n' "quorrel /s ${f#*:}, median" "${!median}" \
    "$(ratio "${!median}" "$median_qv")" "${!peak}"
done

# Every language of the tree: /type:all against `wc -l` over exactly the
# files it counts, which it names itself (its CSV rows; binary files are not
# among them).
"$quorrel" "$tree" /s /type:all /format:csv | /usr/bin/python3 -c '
import csv, sys
for row in list(csv.reader(sys.stdin))[1:]:
    sys.stdout.write(row[0] + "\0")' >"$typelist"
typefiles=$(tr -cd '\0' <"$typelist" | wc -c)
typebytes=$(xargs -0 cat <"$typelist" | wc -c)
commands[twc1]="taskset -c $core xargs -0 wc -l <'$typelist'"
commands[twcN]="xargs -0 -P $cores -n 200 wc -l <'$typelist'"
commands[t1]="taskset -c $core '$quorrel' '$tree' /s /type:all"
commands[tN]="'$quorrel' '$tree' /s /type:all"
xargs -0 cat <"$typelist" >/dev/null
measure twc1 twcN t1 tN
echo "/type:all: files: $typefiles, bytes: $typebytes"
printf '%-44s %8s\n' "wc -l over them, 1 core" "$median_twc1"
printf '%-44s %8s\n' "wc -l over them, $cores processes" "$median_twcN"
printf '%-44s %8s   %s x the serial wc -l, peak %s KB\n' "quorrel /s /type:all, 1 core" \
  "$median_t1" "$(ratio "$median_t1" "$median_twc1")" "$peak_t1"
printf '%-44s %8s   %s x the parallel wc -l, peak %s KB\n' "quorrel /s /type:all, all $cores cores" \
  "$median_tN" "$(ratio "$median_tN" "$median_twcN")" "$peak_tN"

if command -v cloc >/dev/null && [ "${CLOC:-1}" = 1 ]; then
  commands[cloc1]="taskset -c $core cloc --quiet '$tree'"
  ONCE=1 measure cloc1
  printf '%-44s %8s   %s x quorrel on 1 core\n' "cloc, 1 core" "$median_cloc1" \
    "$(ratio "$median_cloc1" "$median_q1")"
fi
