#!/usr/bin/env bash
# CI hardening: the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then under ThreadSanitizer together with runs of
# the program over a generated tree, then every fuzz target for a bounded
# time. Fails on the first failing test, on any sanitizer report and on any
# fuzzer finding. The sanitized builds turn warnings into errors.
#
# QUORREL_FUZZ_SECONDS sets the seconds per fuzz target (default 30, so
# about a minute and a half in all).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${QUORREL_FUZZ_SECONDS:-30}"

scripts/setup hardening

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step_start=$SECONDS
step_done() {
  echo "hardening.sh: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"

# The test suite, program and tests built with both sanitizers.
cmake --preset sanitize -DQUORREL_WERROR=ON && cmake --build --preset sanitize &&
  ctest --preset sanitize --parallel "$(nproc)"
step_done "AddressSanitizer and UndefinedBehaviorSanitizer"

# The test suite under ThreadSanitizer, every test of it: the end-to-end tests
# run the ThreadSanitizer build of the program, so each run of the counting
# pipeline is checked. Only the peak-memory checks of tests/e2e/hostile_test.cpp
# are left out there (the sanitizer's own memory would swamp them); those tests
# still run and count their trees.
cmake --preset tsan -DQUORREL_WERROR=ON && cmake --build --preset tsan &&
  ctest --preset tsan --parallel "$(nproc)"

# Then the program over a tree of a few thousand files in many small
# directories, as a real source tree has them, so that the workers and the
# ordered output hand over thousands of files and hundreds of directories. Its
# output must be the plain release build's, byte for byte.
cmake --preset release >/dev/null && cmake --build --preset release
tree="$scratch/tree"
awk -v root="$tree" 'BEGIN {
  for (d = 0; d < 60; ++d) {
    for (s = 0; s < 8; ++s) {
      dir = root "/d" d "/s" s
      system("mkdir -p \"" dir "\"")
      for (f = 0; f < 8; ++f) {
        n = (d * 131 + s * 17 + f * 7) % 300
        file = dir "/f" f (f % 3 ? ".c" : f % 2 ? ".h" : ".java")
        for (line = 0; line < n; ++line) {
          kind = (line * 7 + f + s) % 6
          if (kind == 0) print "int x" line " = 1; // note" > file
          else if (kind == 1) print "/* block " line > file
          else if (kind == 2) print "   still the comment */" > file
          else if (kind == 3) print "#define A" line > file
          else if (kind == 4) print "" > file
          else print "s = \"/* no comment */\";" > file
        }
        close(file)
      }
    }
  }
}'
for options in "/s /v" "/s"; do
  # shellcheck disable=SC2086 # the options are two words
  build/release/quorrel "$tree" $options >"$scratch/plain.out" 2>"$scratch/plain.err"
  # shellcheck disable=SC2086
  build/tsan/quorrel "$tree" $options >"$scratch/tsan.out" 2>"$scratch/tsan.err" || {
    cat "$scratch/tsan.err" >&2
    echo "hardening.sh: the ThreadSanitizer build failed on $options" >&2
    exit 1
  }
  if ! cmp "$scratch/plain.out" "$scratch/tsan.out" || ! cmp "$scratch/plain.err" "$scratch/tsan.err"; then
    echo "hardening.sh: the ThreadSanitizer build prints otherwise with $options" >&2
    exit 1
  fi
  files=$(grep 'file(s) processed' "$scratch/tsan.out" | tail -n 1 | cut -d ' ' -f 1)
  echo "hardening.sh: $options over $files files: the same output as the plain build"
done
step_done "ThreadSanitizer"

# Each fuzz target, from the seed corpus in fuzz/corpus/<target>. New inputs
# go to build/fuzz/runs/<target>; a finding is saved beside them and ends the
# script with the fuzzer's failing status.
cmake --preset fuzz -DQUORREL_WERROR=ON && cmake --build --preset fuzz
runs=build/fuzz/runs
for target in count_text lex_text classify_line command_line exclude_pattern; do
  dictionary=fuzz/c_family.dict
  case "$target" in command_line | exclude_pattern) dictionary=fuzz/command_line.dict ;; esac
  quiet=()
  # The command line names dropped words on standard error for every input;
  # libFuzzer and the sanitizers keep a copy of it for their own reports.
  [ "$target" = command_line ] && quiet=(-close_fd_mask=2)
  mkdir -p "$runs/$target" "$runs/findings"
  echo "== fuzz_$target for ${fuzz_seconds}s"
  "build/fuzz/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=10 -max_len=8192 \
    -dict="$dictionary" -print_final_stats=1 -artifact_prefix="$runs/findings/$target-" "${quiet[@]}" \
    "$runs/$target" "fuzz/corpus/$target"
done
step_done "fuzzing"
