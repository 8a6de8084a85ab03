#!/usr/bin/env bash
# CI hardening: the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target for a bounded time.
# Fails on the first failing test or on any fuzzer finding.
#
# QUORREL_FUZZ_SECONDS sets the seconds per fuzz target (default 30, so
# about a minute and a half in all).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${QUORREL_FUZZ_SECONDS:-30}"

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v clang++ >/dev/null || need+=(clang)
command -v objcopy >/dev/null || need+=(binutils)
command -v setpriv >/dev/null || need+=(util-linux)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
# clang's package leaves out libFuzzer and the sanitizer runtimes: a fuzzer
# that links shows whether they are there.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  need+=(libclang-rt-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1"

# The test suite, program and tests built with both sanitizers.
cmake --preset sanitize && cmake --build --preset sanitize &&
  ctest --preset sanitize --parallel "$(nproc)"

# Each fuzz target, from the seed corpus in fuzz/corpus/<target>. New inputs
# go to build/fuzz/runs/<target>; a finding is saved beside them and ends the
# script with the fuzzer's failing status.
cmake --preset fuzz && cmake --build --preset fuzz
runs=build/fuzz/runs
for target in count_text classify_line command_line; do
  dictionary=fuzz/c_family.dict
  quiet=()
  if [ "$target" = command_line ]; then
    dictionary=fuzz/command_line.dict
    # The command line names dropped words on standard error for every input;
    # libFuzzer and the sanitizers keep a copy of it for their own reports.
    quiet=(-close_fd_mask=2)
  fi
  mkdir -p "$runs/$target" "$runs/findings"
  echo "== fuzz_$target for ${fuzz_seconds}s"
  "build/fuzz/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=10 -max_len=8192 \
    -dict="$dictionary" -print_final_stats=1 -artifact_prefix="$runs/findings/$target-" "${quiet[@]}" \
    "$runs/$target" "fuzz/corpus/$target"
done
