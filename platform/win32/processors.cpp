// The processors the counting may use. The Windows program counts on one
// thread: so it is specified, and the C++ library of its tool chain (GCC 12's
// libstdc++ for MinGW, which has no futex) loses wake-ups of std::atomic::wait,
// on which the counting threads rely.
#include "platform/win32/windows_api.h"

namespace platform {

unsigned AvailableProcessorCount() { return 1; }

}  // namespace platform
