// The processors this process may run on: those of its affinity mask.
#include <sched.h>

#include "platform/platform.h"

namespace platform {

unsigned AvailableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace platform
