// Handles on Windows: no per-process limit that a run could meet, and the
// one error that says the system has none left.
#include <cstdint>

#include "platform/win32/windows_api.h"

namespace platform {

bool OutOfFileHandles() { return ::GetLastError() == ERROR_TOO_MANY_OPEN_FILES; }

std::size_t FreeFileHandles() { return SIZE_MAX; }

}  // namespace platform
