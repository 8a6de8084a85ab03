// How many more files the process may open, and whether a failure was for
// want of descriptors.
#include <dirent.h>
#include <errno.h>
#include <sys/resource.h>

#include <cstdint>

#include "platform/platform.h"

namespace platform {

bool OutOfFileHandles() { return IsOutOfFileHandles(errno); }

std::size_t FreeFileHandles() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  // The descriptors open now: those of /proc/self/fd but the listing's own.
  std::size_t open = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++open;
    closedir(dir);
    if (open > 0) --open;
  } else if (IsOutOfFileHandles(errno)) {
    return 0;
  } else {
    open = 3;  // no /proc: the standard streams at least
  }
  return limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur - open) : 0;
}

}  // namespace platform
