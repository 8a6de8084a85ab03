// Tests of the byte-size texts: units, cut digits, 64-bit values, buffer size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/platform.h"

namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = kKiB * 1024;
constexpr std::int64_t kGiB = kMiB * 1024;
constexpr std::int64_t kTiB = kGiB * 1024;
constexpr std::int64_t kPiB = kTiB * 1024;
constexpr std::int64_t kEiB = kPiB * 1024;

struct SizeCase {
  std::int64_t bytes;
  const char* text;
};

const SizeCase kSizeCases[] = {
    {0, "0 bytes"},
    {968, "968 bytes"},
    {1023, "1023 bytes"},  // bytes go up to 1023, not 999
    {1024, "1.00 KB"},
    {1536, "1.50 KB"},
    {2047, "1.99 KB"},  // cut, not rounded to 2.00
    {10239, "9.99 KB"},
    {10240, "10.0 KB"},  // three significant digits
    {102399, "99.9 KB"},
    {102400, "100 KB"},
    {1023999, "999 KB"},
    {1024000, "0.97 MB"},  // 1000 KB and over: the next unit
    {kMiB - 1, "0.99 MB"},
    {kMiB, "1.00 MB"},
    {10 * kMiB + kMiB / 2, "10.5 MB"},
    {4294967295, "3.99 GB"},  // the largest 32-bit count
    {4294967296, "4.00 GB"},  // 64-bit counts go on
    {5 * kGiB, "5.00 GB"},
    {999 * kGiB + kGiB - 1, "999 GB"},
    {1000 * kGiB, "0.97 TB"},
    {kTiB, "1.00 TB"},
    {123 * kPiB, "123 PB"},
    {kEiB, "1.00 EB"},
    {std::numeric_limits<std::int64_t>::max(), "7.99 EB"},
    {-1, "0 bytes"},  // negative counts as nothing
    {std::numeric_limits<std::int64_t>::min(), "0 bytes"},
};

TEST(StrFormatByteSizeA, FollowsTheShellConvention) {
  for (const SizeCase& c : kSizeCases) {
    char buffer[256];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(platform::StrFormatByteSizeA(c.bytes, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, c.text) << c.bytes;
  }
}

TEST(StrFormatByteSizeA, NeverWritesPastTheBuffer) {
  char buffer[16];
  std::memset(buffer, 'z', sizeof buffer);
  platform::StrFormatByteSizeA(1536, buffer, 4);
  EXPECT_STREQ(buffer, "1.5");
  EXPECT_EQ(std::string(buffer + 4, sizeof buffer - 4), std::string(sizeof buffer - 4, 'z'));

  std::memset(buffer, 'z', sizeof buffer);
  platform::StrFormatByteSizeA(968, buffer, 0);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'z'));
}

}  // namespace
