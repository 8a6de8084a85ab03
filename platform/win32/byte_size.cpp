// Byte counts as short size texts, by the shell's own formatter in its
// 64-bit form.
#include <algorithm>
#include <cstring>

#include "platform/win32/windows_api.h"

namespace platform {

char* StrFormatByteSizeA(std::int64_t value, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return buffer;
  // The shell leaves a text that does not fit unterminated, so it is
  // formatted in full here and cut to the caller's buffer.
  char text[64] = {};
  ::StrFormatByteSize64A(value < 0 ? 0 : value, text, sizeof text);
  const std::size_t length = std::min<std::size_t>(std::strlen(text), size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return buffer;
}

}  // namespace platform
