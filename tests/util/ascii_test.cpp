// Tests for the one case fold: ASCII letters only, every other byte as it is.
#include "util/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiTest, FoldsOnlyTheLettersAToZ) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const unsigned char expected =
        (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : byte;
    EXPECT_EQ(AsciiUpper(byte), expected) << c;
    EXPECT_EQ(AsciiUpper(static_cast<char>(byte)), static_cast<char>(expected)) << c;
  }
}

TEST(AsciiTest, ComparesWithoutRegardToCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"subdirs", "SUBDIRS", true},
      {"Main.CPP", "main.cpp", true},
      {"", "", true},
      {"s", "subdirs", false},  // a prefix is not the whole word
      {"subdirs", "s", false},
      {"caf\xC3\xA9", "CAF\xC3\x89", false},  // bytes above 0x7F are not folded
      {"[", "{", false},                      // nor the bytes 0x20 apart around the letters
      {"@", "`", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(EqualNoCase(c.b, c.a), c.equal) << c.b << " " << c.a;
  }
  EXPECT_TRUE(EqualPrefixNoCase("SUBdirs", "subDIRS", 3));
  EXPECT_TRUE(EqualPrefixNoCase("sub", "SUBDIRS", 3));
  EXPECT_FALSE(EqualPrefixNoCase("sux", "SUBDIRS", 3));
  EXPECT_TRUE(EqualPrefixNoCase("x", "y", 0));
}

}  // namespace
