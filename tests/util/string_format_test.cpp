// Tests for printf-style formatting into strings.
#include "util/string_format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "util/hresult_error.h"

namespace {

TEST(StringFormatTest, FormatsAsPrintfDoes) {
  EXPECT_EQ(StringFormat("%s: %d%%", "a.c", 42), "a.c: 42%");
  EXPECT_EQ(StringFormat("%5lld|%-3s|", 7LL, "x"), "    7|x  |");
  EXPECT_EQ(StringFormat("%s", ""), "");
}

TEST(StringFormatTest, NeverCutsALongText) {
  const std::string name(100000, 'n');
  const std::string text = StringFormat("<%s>", name.c_str());
  EXPECT_EQ(text, "<" + name + ">");
}

// Formats with no format at all, as a caller with a bad pointer would.
std::string FormatWithoutFormat(int first, ...) {
  va_list args;
  va_start(args, first);
  try {
    std::string text = StringFormatV(nullptr, args);
    va_end(args);
    return text;
  } catch (...) {
    va_end(args);
    throw;
  }
}

TEST(StringFormatTest, ANullFormatRaisesAnInvalidArgument) {
  try {
    FormatWithoutFormat(0, 1);
    FAIL() << "no error raised";
  } catch (const CHResultError& error) {
    EXPECT_EQ(error.hresult(), E_INVALIDARG);
  }
}

}  // namespace
