// Tests for the names of documents: UTF-8 checks and repair, base64, and
// CSV fields.
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "util/base64.h"
#include "walk/report/csv_reporter.h"
#include "walk/report/document_name.h"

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

TEST(Utf8Test, Base64OfTheRfcVectors) {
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
  EXPECT_EQ(EncodeBase64("\xFF\xFE\x00\x80"s), "//4AgA==");
}

TEST(Utf8Test, DocumentNamesTellWhenTheyWereRepaired) {
  const CDocumentName good = MakeDocumentName("dir/a.c");
  EXPECT_EQ(good.text, "dir/a.c");
  EXPECT_FALSE(good.replaced);
#if !defined(_WIN32)  // there names are converted from the ANSI code page
  const CDocumentName bad = MakeDocumentName("dir/\xE9.c");
  EXPECT_EQ(bad.text, "dir/" + kReplacement + ".c");
  EXPECT_TRUE(bad.replaced);
#endif
}

TEST(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
  const char* const cases[][2] = {
      {"plain/a.c", "plain/a.c"},         {"with blank.c", "with blank.c"},
      {"comma,.c", "\"comma,.c\""},       {"quote\".c", "\"quote\"\".c\""},
      {"new\nline.c", "\"new\nline.c\""}, {"cr\r.c", "\"cr\r.c\""},
      {"tab\t.c", "\"tab\t.c\""},         {"esc\x1b.c", "\"esc\x1b.c\""},
      {"caf\xC3\xA9.c", "caf\xC3\xA9.c"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteCsvField(c[0]), c[1]) << c[0];
}

}  // namespace
