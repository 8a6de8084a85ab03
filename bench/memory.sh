#!/usr/bin/env bash
# Peak resident set of the runs whose memory could grow with their input or
# with the thread count: a file of one line of 300 MB, /s /git:HEAD of a large
# repository, and a repository of many blobs of 1 MB to 100 MB; each on one
# core and on all of them. Usage:
# bench/memory.sh [REPOSITORY] [QUORREL_BINARY]
# REPOSITORY is a large repository to count at HEAD (the Linux repository,
# for one; a bare one will do); without it only the generated ones are run.
# Needs GNU time (/usr/bin/time) and git. Each line shows the seconds and the
# peak in MB.
set -euo pipefail

repository=${1:-}
quorrel=$(realpath "${2:-build/release/quorrel}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null

# Runs quorrel with the arguments, on one core and then on all, and prints
# the time and the peak of each.
peak() {
  local what=$1
  shift
  for cores in 0 "0-$(($(nproc) - 1))"; do
    /usr/bin/time -f "%e %M" -o "$scratch/time" taskset -c "$cores" "$quorrel" "$@" >/dev/null
    read -r seconds kb <"$scratch/time"
    printf '%-34s cores %-6s %6.2f s %7.1f MB\n' "$what" "$cores" "$seconds" "$((kb / 1024))"
  done
}

# One line of 300 MB, as a minified script is one long line.
awk 'BEGIN { s = "x = 1; /* c */ "; while (length(s) < 1048576) s = s s;
  for (i = 0; i < 300; ++i) printf "%s", substr(s, 1, 1048576); print "" }' >"$scratch/line.js"
peak "one line of 300 MB" "$scratch/line.js"

# Blobs of 1 MB to 100 MB, each different, so that none is a delta of another.
git init -q -b main "$scratch/blobs"
for i in $(seq 1 24); do
  size=$(((i % 4 == 0 ? 100 : i % 3 == 0 ? 25 : i % 2 == 0 ? 5 : 1) << 20))
  id=$( (yes "int x$i = $i; /* blob $i */" || true) | head -c "$size" |
    git -C "$scratch/blobs" hash-object -w --stdin)
  git -C "$scratch/blobs" update-index --add --cacheinfo "100644,$id,f$i.c"
done
git -C "$scratch/blobs" -c user.name=b -c user.email=b@b commit -qm blobs
git -C "$scratch/blobs" gc -q
peak "/git:HEAD, blobs of 1 to 100 MB" "$scratch/blobs" /s /git:HEAD

if [ -n "$repository" ]; then
  peak "/git:HEAD of $(basename "$repository")" "$repository" /s /git:HEAD
fi
