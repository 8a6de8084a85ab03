// Byte counts as short size texts, by the shell's own formatter in its
// 64-bit form.
#include "platform/win32/windows_api.h"

namespace platform {

char* StrFormatByteSizeA(std::int64_t value, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return buffer;
  ::StrFormatByteSize64A(value < 0 ? 0 : value, buffer, size);
  return buffer;
}

}  // namespace platform
