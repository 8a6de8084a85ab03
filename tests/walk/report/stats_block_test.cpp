// Tests for the statistics block and its number formats.
#include "walk/report/stats_block.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "walk/source_language.h"

namespace {

// Whole blocks, to the byte.
TEST(ReportTest, GoldenBlocks) {
  // The counts add up to the total: 27 code, 6 empty, 8 comment and 1 empty comment lines make 42.
  // The 3 directives are already among the 27, so the block shows 27 - 3 = 24 lines of code, and
  // its rows still sum to 42.
  CLineStats example;
  example.bytes = 1536;
  example.lines = 42;
  example.codeLines = 27;
  example.directiveLines = 3;
  example.emptyLines = 6;
  example.commentLines = 8;
  example.emptyCommentLines = 1;
  example.characters = 968;
  CLineStats large;
  // The LL suffix makes the shift 64 bits wide; 5 << 30 does not fit a 32-bit int.
  large.bytes = 5LL << 30;
  // This is 1000 KB exactly, yet it is shown in MB, so the unit changes before 1024 KB. The
  // quotient 0.9765... appears as 0.97: the decimals are cut, not rounded.
  large.characters = 1024000;
  const struct {
    const char* name;
    CLineStats stats;
    const char* block;
  } cases[] = {
      // Lines of code are shown without the directives.
      {"main.c", example,
       "main.c (1.50 KB, actual: 968 bytes)\n"
       "-----------------------------------------------\n"
       "  Number of lines of code:        24\n"
       "  Number of directive lines:       3\n"
       "  Number of empty lines:           6\n"
       "  Number of comment lines:         8\n"
       "  Number of empty comment lines:   1\n"
       "  -------------------------------------------\n"
       "  Total number of lines:          42\n"
       "-----------------------------------------------\n"
       "\n"},
      // An empty record; per-cent signs of a name are printed as they are.
      {"100%done%s.c", CLineStats{},
       "100%done%s.c (0 bytes, actual: 0 bytes)\n"
       "-----------------------------------------------\n"
       "  Number of lines of code:        0\n"
       "  Number of directive lines:      0\n"
       "  Number of empty lines:          0\n"
       "  Number of comment lines:        0\n"
       "  Number of empty comment lines:  0\n"
       "  -------------------------------------------\n"
       "  Total number of lines:          0\n"
       "-----------------------------------------------\n"
       "\n"},
      // Sizes beyond four gigabytes.
      {"Global Summary", large,
       "Global Summary (5.00 GB, actual: 0.97 MB)\n"
       "-----------------------------------------------\n"
       "  Number of lines of code:        0\n"
       "  Number of directive lines:      0\n"
       "  Number of empty lines:          0\n"
       "  Number of comment lines:        0\n"
       "  Number of empty comment lines:  0\n"
       "  -------------------------------------------\n"
       "  Total number of lines:          0\n"
       "-----------------------------------------------\n"
       "\n"},
  };
  // The name goes in as an argument of its own, so "%d" and "%s" in it must come out unchanged.
  for (const auto& c : cases) EXPECT_EQ(FormatStats(c.name, c.stats), c.block) << c.name;
}

// The width is the number of characters plus one for a blank before it: 10 gives 3, and the sign
// of -5 counts, giving 3 as well. 5000000000 needs a 64-bit value.
TEST(ReportTest, WidthComesFromTheTotal) {
  struct {
    std::int64_t value;
    int width;
  } cases[] = {{0, 2}, {9, 2}, {10, 3}, {100, 4}, {-5, 3}, {5000000000, 11}};
  for (const auto& c : cases) EXPECT_EQ(CountWidth(c.value), c.width) << c.value;
  EXPECT_EQ(FormatCount(7, 4), "   7");
  EXPECT_EQ(FormatCount(12345, 2), "12345");  // never cut
}

// The total of 100 is the widest number, so each count is padded to 4 columns, though most of them
// have one or two digits.
TEST(ReportTest, EveryNumberEndsInTheSameColumn) {
  CLineStats stats;
  stats.lines = 100;
  stats.codeLines = 10;
  stats.directiveLines = 4;
  stats.emptyLines = 7;
  stats.commentLines = 83;
  std::istringstream block(FormatStats("x.c", stats));
  std::string line;
  std::vector<std::string> counts;
  // rfind with position 0 tests only for a prefix. It keeps the five "Number" rows and the "Total"
  // row, and drops the heading, the rules and the blank line.
  while (std::getline(block, line))
    if (line.rfind("  Number", 0) == 0 || line.rfind("  Total", 0) == 0) counts.push_back(line);
  ASSERT_EQ(counts.size(), 6u);
  // A label fills 33 columns and the count 4, so a row of any other length means a misaligned
  // number.
  for (const std::string& l : counts) EXPECT_EQ(l.size(), 33u + 4u) << l;
  EXPECT_EQ(counts[0].substr(33), "   6");  // code lines without directives
  EXPECT_EQ(counts[1].substr(33), "   4");
}

// A column widens to its widest number; languages without files get no row.
TEST(ReportTest, LanguageTableColumnsFitTheirNumbers) {
  // One record for each language, indexed by its constant; those left at zero files must not
  // appear in the table.
  std::vector<CLineStats> languages(LANGUAGE_COUNT);
  // Seven digits are wider than the heading "Files", so here the number sets the column's width.
  languages[LANGUAGE_JAVA].files = 1234567;
  languages[LANGUAGE_JAVA].lines = 99;
  languages[LANGUAGE_JAVA].codeLines = 99;
  // Directives are part of the code lines, so the Code column must show 99 - 9 = 90.
  languages[LANGUAGE_JAVA].directiveLines = 9;
  languages[LANGUAGE_CSHARP].files = 2;
  // Eleven digits do not fit 32 bits, and they widen the Empty and Total columns beyond their
  // headings.
  languages[LANGUAGE_CSHARP].lines = 12345678901;
  languages[LANGUAGE_CSHARP].emptyLines = 12345678901;
  // The rules reach two past the heading row, as in the statistics block.
  const std::string rule(91, '-');
  // The heading row is 89 characters long, which gives the rule its 91 dashes.
  EXPECT_EQ(FormatLanguageTable(languages, CLanguageList::Default()),
            "Languages\n" + rule +
                "\n"
                "  Language    Files  Code  Directives  Comments  "
                "Empty comments        Empty        Total\n"
                "  C#              2     0           0         0   "
                "            0  12345678901  12345678901\n"
                "  Java      1234567    90           9         0   "
                "            0            0           99\n" +
                rule + "\n\n");
}

}  // namespace
