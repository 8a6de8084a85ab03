// The heap's treatment of large blocks on POSIX systems.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/platform.h"

namespace platform {

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // glibc maps a large block on its own and unmaps it when it is freed, but
  // raises that size to the largest block freed so far; a fixed size keeps
  // every block above it off the per-thread heaps.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace platform
