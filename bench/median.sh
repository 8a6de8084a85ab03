# The timing of the bench scripts that take peaks as well as times, sourced
# by them. median COMMAND... prints the median time in seconds of $runs runs
# of COMMAND, and the largest peak resident set in KB; GNU time writes each
# run's figures to the file $timing.
median() {
  local times=() rss=0 out
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$timing" -f '%e %M' "$@" >/dev/null 2>&1
    out=$(tail -1 "$timing")
    times+=("${out% *}")
    [ "${out#* }" -gt "$rss" ] && rss=${out#* }
  done
  echo "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p") $rss"
}
