#!/usr/bin/env bash
# Measures the HTML report on several hard-linked copies of one source tree
# (five copies of a kernel, by default): the page's size, the run's time and
# its peak resident set, beside the JSON document's for the same run, and
# fails when the page's run grows past a limit. Usage:
# bench/html_memory.sh TREE [QUORREL_BINARY]
# COPIES sets the copies (default 5), LIMIT_MB the limit (default 64). The
# copies are made with `cp -al` in a temporary directory of TMPDIR, which
# must be on the file system of TREE. Needs GNU time (/usr/bin/time).
set -euo pipefail

tree=$(cd "${1:?usage: bench/html_memory.sh TREE [QUORREL_BINARY]}" && pwd)
quorrel=$(realpath "${2:-build/release/quorrel}")
copies=${COPIES:-5}
limit_mb=${LIMIT_MB:-64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for i in $(seq 1 "$copies"); do
  if ! cp -al "$tree" "$work/copy$i" 2>/dev/null; then
    echo "bench/html_memory.sh: cannot hard-link $tree into $work (another file system?);" \
      "set TMPDIR to a directory beside it" >&2
    exit 2
  fi
done

# Runs quorrel over the copies in FORMAT; prints the output's bytes, the
# seconds and the peak resident set in KB.
measure() {
  local out="$work/out.$1" times="$work/time.$1"
  /usr/bin/time -f '%e %M' -o "$times" "$quorrel" "$work" /s "/format:$1" >"$out" 2>/dev/null
  echo "$(wc -c <"$out") $(cat "$times")"
}

read -r html_bytes html_seconds html_kb < <(measure html)
read -r json_bytes json_seconds json_kb < <(measure json)
files=$(grep -o '[0-9,]* files counted' "$work/out.html" | head -1)
directories=$(grep -c '^' < <(find "$work" -mindepth 1 -type d))
echo "tree: $copies copies of $tree, $directories directories, $files"
echo "html: page $html_bytes bytes, $html_seconds s, peak $((html_kb / 1024)) MB"
echo "json: document $json_bytes bytes, $json_seconds s, peak $((json_kb / 1024)) MB"
if [ "$html_kb" -ge $((limit_mb * 1024)) ]; then
  echo "bench/html_memory.sh: the page's run peaked at $((html_kb / 1024)) MB, over $limit_mb MB" >&2
  exit 1
fi
