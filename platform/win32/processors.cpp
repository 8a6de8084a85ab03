// The processors this process may run on: those of its affinity mask; and
// the pause of a waiting loop.
#include "platform/win32/windows_api.h"

namespace platform {

unsigned AvailableProcessorCount() {
  DWORD_PTR processMask = 0;
  DWORD_PTR systemMask = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &processMask, &systemMask)) return 1;
  unsigned count = 0;
  for (; processMask; processMask &= processMask - 1) ++count;
  return count ? count : 1;
}

void CpuRelax() { YieldProcessor(); }

}  // namespace platform
