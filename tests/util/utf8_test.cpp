// Tests for the UTF-8 check and its repair.
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8Test, EachInvalidByteBecomesOneReplacement) {
  struct Case {
    std::string text;
    std::string repaired;  // empty: valid as it is
  };
  const Case cases[] = {
      {"plain.c", ""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", ""},   // 2, 3 and 4 bytes
      {"\xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF", ""},  // next to the excluded ranges
      {"nul\0inside"s, ""},
      {"a\xFF"
       "b",
       "a" + kReplacement + "b"},                                    // never in UTF-8
      {"\xC3", kReplacement},                                        // cut short at the end
      {"\xC3(", kReplacement + "("},                                 // cut short by ASCII
      {"\xC0\xAF", kReplacement + kReplacement},                     // overlong '/'
      {"\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},  // overlong, three bytes
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // a surrogate
      {"\xF4\x90\x80\x80",
       kReplacement + kReplacement + kReplacement + kReplacement},  // > U+10FFFF
      {"\x80\xBF", kReplacement + kReplacement},                    // lone continuations
      {"\xE2\x82", kReplacement + kReplacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string& repaired = c.repaired;
    EXPECT_EQ(IsValidUtf8(c.text), repaired.empty());
    EXPECT_EQ(ReplaceInvalidUtf8(c.text), repaired.empty() ? c.text : repaired);
    EXPECT_TRUE(IsValidUtf8(ReplaceInvalidUtf8(c.text)));
  }
}

}  // namespace
