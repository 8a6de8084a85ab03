// Tests for the fields of the CSV document.
#include "walk/report/csv_reporter.h"

#include <gtest/gtest.h>

namespace {

// Each pair holds a field and its written form: a comma, quote, line break, tab or escape byte
// brings quotes, and a quote inside is doubled; blanks, UTF-8 and empty fields stay bare.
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
