// Byte counts as short size texts ("968 bytes", "1.50 KB"), in the Windows
// shell's convention: three significant digits, cut rather than rounded.
#include <cinttypes>
#include <cstdio>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
constexpr int kUnitCount = sizeof kUnits / sizeof kUnits[0];

}  // namespace

char* StrFormatByteSizeA(std::int64_t value, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return buffer;
  const std::uint64_t bytes = value < 0 ? 0 : static_cast<std::uint64_t>(value);
  if (bytes < 1024) {
    std::snprintf(buffer, size, "%" PRIu64 " bytes", bytes);
    return buffer;
  }

  // The smallest unit in which the number is below 1000; from 1000 to 1023
  // of a unit this is the next one, as "0.97 MB".
  int unit = 0;
  while (unit + 1 < kUnitCount && (bytes >> (10 * (unit + 1))) >= 1000) ++unit;
  const int shift = 10 * (unit + 1);
  const std::uint64_t whole = bytes >> shift;
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;

  // Decimal digits of the fraction, in integers: the fraction stays below
  // 2^60, so ten times it still fits 64 bits.
  std::uint64_t fraction = bytes & mask;
  int digits[2] = {0, 0};
  for (int& digit : digits) {
    fraction *= 10;
    digit = static_cast<int>(fraction >> shift);
    fraction &= mask;
  }

  if (whole >= 100) {
    std::snprintf(buffer, size, "%" PRIu64 " %s", whole, kUnits[unit]);
  } else if (whole >= 10) {
    std::snprintf(buffer, size, "%" PRIu64 ".%d %s", whole, digits[0], kUnits[unit]);
  } else {
    std::snprintf(buffer, size, "%" PRIu64 ".%d%d %s", whole, digits[0], digits[1], kUnits[unit]);
  }
  return buffer;
}

}  // namespace platform
