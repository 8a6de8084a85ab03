// Tests of the progress line's text: its words and its width.
#include "walk/report/progress_reporter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatProgressLine, CountsInWordsAndFitsTheTerminal) {
  struct Case {
    std::int64_t directories, files, bytes;
    int width;
    const char* line;
  };
  const Case cases[] = {
      {1, 1, 10, 80, "quorrel: 1 directory, 1 file, 10 bytes"},
      {2, 0, 0, 80, "quorrel: 2 directories, 0 files, 0 bytes"},
      {0, 3, 2048, 80, "quorrel: 0 directories, 3 files, 2.00 KB"},
      // The last column stays free, so the line never wraps.
      {2, 0, 0, 21, "quorrel: 2 directori"},
      {2, 0, 0, 1, "quorrel: 2 directories, 0 files, 0 bytes"},  // no usable width
      {2, 0, 0, 0, "quorrel: 2 directories, 0 files, 0 bytes"},  // not known: 79 columns
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatProgressLine(c.directories, c.files, c.bytes, c.width), c.line) << c.width;
  EXPECT_EQ(FormatProgressLine(1, 1, 1, 30).size(), 29u);
}

}  // namespace
