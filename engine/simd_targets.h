// The instruction sets the SIMD passes are compiled for, and the one they
// run on. Highway compiles a copy of each pass per set (foreach_target.h);
// the choice among the copies is made here rather than by Highway's shared
// library, whose start-up alone cost every run about 4 ms, a third of a
// short one.
#pragma once

#include <hwy/highway.h>

#include <cstdint>
#include <string>
#include <vector>

// The sets a table holds a copy for, best first. The last, the one the
// program itself is compiled for (the portable one on x86-64, NEON on arm64),
// runs on any processor the program runs on; the others are tried only on
// x86, where the processor is asked what it runs.
inline constexpr std::int64_t kSimdTargets[] = {HWY_AVX3, HWY_AVX2, HWY_SSE4, HWY_SSSE3,
                                                HWY_STATIC_TARGET};
inline constexpr int kSimdTargetCount = sizeof kSimdTargets / sizeof kSimdTargets[0];

// The copies of one function, in the order of kSimdTargets; a set that was
// not compiled has none.
template <typename Function>
struct CSimdTable {
  Function copies[kSimdTargetCount];
};
#define QUORREL_SIMD_TABLE(FUNCTION)                                                   \
  {                                                                                    \
    {                                                                                  \
      HWY_CHOOSE_AVX3(FUNCTION), HWY_CHOOSE_AVX2(FUNCTION), HWY_CHOOSE_SSE4(FUNCTION), \
          HWY_CHOOSE_SSSE3(FUNCTION), &HWY_STATIC_DISPATCH(FUNCTION)                   \
    }                                                                                  \
  }

// The index in kSimdTargets of the set the passes run on: the best that was
// compiled and that this processor runs, or the one a test chose.
int ChosenSimdTarget();

// The names of the sets that were compiled and that this processor runs,
// best first.
std::vector<std::string> RunnableSimdTargets();

// Makes the named one of RunnableSimdTargets() the chosen set; an empty name
// goes back to the best. Returns false for a name not among them.
bool ChooseSimdTarget(const std::string& name);

// Returns the function of `table` for the chosen set.
template <typename Function>
Function ChosenCopy(const CSimdTable<Function>& table) {
  return table.copies[ChosenSimdTarget()];
}
