// What the processor runs, asked of it directly: each Highway set is taken
// when the processor has every feature that set's copies are compiled with
// and the system saves the registers they use.
#include "engine/simd_targets.h"

#include <atomic>

#if HWY_ARCH_X86
#include <cpuid.h>
#endif

namespace {

#if HWY_ARCH_X86
bool Bit(unsigned word, int bit) { return ((word >> bit) & 1u) != 0; }

// The Highway sets among kSimdTargets that this processor runs.
std::int64_t ProcessorTargets() {
  std::int64_t targets = 0;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return targets;
  const unsigned ecx1 = c, edx1 = d;
  unsigned ebx7 = 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) ebx7 = b;

  const bool ssse3 = Bit(edx1, 26) && Bit(ecx1, 0) && Bit(ecx1, 9);  // SSE2, SSE3, SSSE3
  // SSE4.1, SSE4.2, PCLMULQDQ and AES.
  const bool sse4 = ssse3 && Bit(ecx1, 19) && Bit(ecx1, 20) && Bit(ecx1, 1) && Bit(ecx1, 25);
  // The system saves the YMM registers, and for AVX-512 the mask and ZMM
  // ones, when XGETBV says so.
  unsigned long long saved = 0;
  if (Bit(ecx1, 27)) {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    saved = (static_cast<unsigned long long>(high) << 32) | low;
  }
  const bool ymm = (saved & 0x6) == 0x6;
  const bool zmm = (saved & 0xE6) == 0xE6;
  // AVX, AVX2, BMI, BMI2, FMA and F16C.
  const bool avx2 = sse4 && ymm && Bit(ecx1, 28) && Bit(ebx7, 5) && Bit(ebx7, 3) && Bit(ebx7, 8) &&
                    Bit(ecx1, 12) && Bit(ecx1, 29);
  // AVX-512 F, VL, DQ and BW.
  const bool avx3 = avx2 && zmm && Bit(ebx7, 16) && Bit(ebx7, 31) && Bit(ebx7, 17) && Bit(ebx7, 30);
  if (ssse3) targets |= HWY_SSSE3;
  if (sse4) targets |= HWY_SSE4;
  if (avx2) targets |= HWY_AVX2;
  if (avx3) targets |= HWY_AVX3;
  return targets;
}
#else
std::int64_t ProcessorTargets() { return 0; }
#endif

// True for the set at `index` of kSimdTargets when it was compiled and this
// processor runs it; the last always is. A program compiled for one of the
// others has it last as well, and runs it there.
bool Runnable(int index) {
  static const std::int64_t processor = ProcessorTargets();
  if (index == kSimdTargetCount - 1) return true;
  const std::int64_t target = kSimdTargets[index];
  return target != HWY_STATIC_TARGET && (HWY_TARGETS & target) != 0 && (processor & target) != 0;
}

int BestRunnable() {
  int index = 0;
  while (!Runnable(index)) ++index;
  return index;
}

std::atomic<int> g_chosen{-1};

}  // namespace

int ChosenSimdTarget() {
  int chosen = g_chosen.load(std::memory_order_relaxed);
  if (chosen < 0) {
    chosen = BestRunnable();
    g_chosen.store(chosen, std::memory_order_relaxed);
  }
  return chosen;
}

std::vector<std::string> RunnableSimdTargets() {
  std::vector<std::string> names;
  for (int i = 0; i < kSimdTargetCount; ++i)
    if (Runnable(i)) names.emplace_back(hwy::TargetName(kSimdTargets[i]));
  return names;
}

bool ChooseSimdTarget(const std::string& name) {
  if (name.empty()) {
    g_chosen.store(BestRunnable(), std::memory_order_relaxed);
    return true;
  }
  for (int i = 0; i < kSimdTargetCount; ++i) {
    if (Runnable(i) && name == hwy::TargetName(kSimdTargets[i])) {
      g_chosen.store(i, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}
