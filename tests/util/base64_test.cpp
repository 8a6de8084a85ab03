// Tests for base64.
#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Base64Test, EncodesTheRfcVectors) {
  // Lengths 0 to 6 meet each remainder modulo 3 twice or more: one byte left over pads with "==",
  // two with "=".
  const char* const cases[][2] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeBase64(c[0]), c[1]) << c[0];
  // The s suffix keeps the bytes from the NUL on; FF FE 00 gives "//4A", the lone 80 "gA==".
  EXPECT_EQ(EncodeBase64("\xFF\xFE\x00\x80"s), "//4AgA==");
}

}  // namespace
