// Tests of the version resource that the Windows program carries, read with
// the system's version functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_util_win32.h"

namespace {

// Reads the built program's version resource and checks the path that the running test executable
// reports for itself. In the first test each call feeds the next: the size call sets the length of
// block, GetFileVersionInfoA fills it, and the VerQueryValueA calls then look up values inside it.
// Those values point into block, so it must stay alive and unchanged until the last check.
TEST(GetFileVersionInfoA, ReadsTheProgramsVersionResource) {
  const std::string program = DrivePath(QUORREL_BINARY);
  std::uint32_t handle = 1;
  const std::uint32_t size = platform::GetFileVersionInfoSizeA(program.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(platform::GetFileVersionInfoA(program.c_str(), handle, size, block.data()));

  void* value = nullptr;
  std::uint32_t length = 0;
  ASSERT_TRUE(platform::VerQueryValueA(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(platform::VS_FIXEDFILEINFO));
  platform::VS_FIXEDFILEINFO info;
  // Copied out, since value is only an address inside a byte buffer.
  std::memcpy(&info, value, sizeof info);
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwFileVersionMS, 0x00010003u);  // 1.3
  EXPECT_EQ(info.dwFileVersionLS, 0x000B0002u);  // 11.2
  EXPECT_EQ(info.dwProductVersionMS, 0x00010003u);
  EXPECT_EQ(info.dwProductVersionLS, 0x000B0002u);
  EXPECT_EQ(info.dwFileFlagsMask, 0x17u);
  EXPECT_EQ(info.dwFileFlags, 0u);
  EXPECT_EQ(info.dwFileOS, 4u);    // 32-bit Windows
  EXPECT_EQ(info.dwFileType, 1u);  // an application

  // The string table and the translation that names it.
  for (const char* key :
       {"\\StringFileInfo\\040904B0\\FileVersion", "\\StringFileInfo\\040904B0\\ProductVersion"}) {
    ASSERT_TRUE(platform::VerQueryValueA(block.data(), key, &value, &length)) << key;
    EXPECT_STREQ(static_cast<const char*>(value), "1.3.11.2") << key;
  }
  ASSERT_TRUE(
      platform::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  // Four bytes are exactly one pair, language then code page. 1200 is 0x04B0, so the pair spells
  // the 040904B0 in the keys above.
  ASSERT_EQ(length, 4u);
  std::uint16_t translation[2];
  std::memcpy(translation, value, sizeof translation);
  EXPECT_EQ(translation[0], 0x409);
  EXPECT_EQ(translation[1], 1200);
}

TEST(GetModuleFileNameA, ReturnsTheExecutablePath) {
  std::vector<char> buffer(platform::MAX_PATH, 'z');
  const std::uint32_t length =
      platform::GetModuleFileNameA(nullptr, buffer.data(), platform::MAX_PATH);
  ASSERT_GT(length, 0u);
  // A result equal to the buffer size would mean a cut path.
  ASSERT_LT(length, platform::MAX_PATH);
  const std::string path(buffer.data(), length);
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  EXPECT_FALSE(platform::PathIsRelativeA(path.c_str()));

  // A buffer too small is filled, cut and terminated, and reported by its size.
  char small[8];
  EXPECT_EQ(platform::GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
}

}  // namespace
