// Tests for the pattern list: reading a pattern file, and the cursor that
// follows the walk down the tree.
#include "walk/exclude/exclude_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr CPatternRules kPosix{false, false};
constexpr CPatternRules kWindows{true, true};

TEST(ExcludeListTest, ReadsAPatternFileAsGitReadsIgnoreFiles) {
  const std::string text =
      "\xEF\xBB\xBF"  // a byte order mark, dropped
      "*.min.js\n"
      "\n"
      "# a comment\n"
      "  # not a comment: it starts with a blank\n"
      "\\#hash\n"
      "vendor/\r\n"
      "trailing   \n"
      "kept\\ \n"
      "   \n"
      "last";  // no line feed at the end
  const std::vector<CPatternLine> lines = ReadPatternLines(text, kPosix);
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {1, "*.min.js"}, {4, "  # not a comment: it starts with a blank"},
      {5, "\\#hash"},  {6, "vendor/"},
      {7, "trailing"}, {8, "kept\\ "},
      {10, "last"},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, expected[i].first);
    EXPECT_EQ(lines[i].pattern, expected[i].second);
  }
  EXPECT_TRUE(ReadPatternLines("", kPosix).empty());
  EXPECT_TRUE(ReadPatternLines("\n\n#x\n", kPosix).empty());
}

TEST(ExcludeListTest, ANulEndsTheLinesPattern) {
  using namespace std::string_literals;
  // As git reads the line, as a C string: the rest of the line is dropped,
  // and a line that starts with a NUL holds no pattern at all.
  const std::vector<CPatternLine> lines =
      ReadPatternLines("a.c\0junk\n\0b.c\n*.js  \0 x\r\nvendor/\0\r\n#\0c\n"s, kPosix);
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {1, "a.c"}, {3, "*.js"}, {4, "vendor/"}};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, expected[i].first);
    EXPECT_EQ(lines[i].pattern, expected[i].second);
  }
}

TEST(ExcludeListTest, TrimsTrailingSpacesUnlessEscaped) {
  const struct {
    const char* line;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"a  ", "a", "a"},
      {"a\\  ", "a\\ ", "a\\"},        // where "\" separates it escapes nothing
      {"a \\", "a \\", "a \\"},        // a lone backslash at the end keeps the line
      {"a\\\\ ", "a\\\\", "a\\\\"},    // an escaped backslash, then a space
      {"a\tb\t", "a\tb\t", "a\tb\t"},  // only blanks are trimmed, as git trims
      {"   ", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimTrailingSpaces(c.line, kPosix), c.posix) << c.line;
    EXPECT_EQ(TrimTrailingSpaces(c.line, kWindows), c.windows) << c.line;
  }
}

TEST(ExcludeListTest, CursorMatchesEntriesByTheirPathFromTheRoot) {
  CExcludeList list;
  PatternError error;
  ASSERT_TRUE(list.Add("/src/gen", &error, kPosix));
  ASSERT_TRUE(list.Add("*.min.js", &error, kPosix));
  ASSERT_TRUE(list.Add("tmp/", &error, kPosix));
  CExcludeCursor cursor(list);
  EXPECT_FALSE(cursor.Excludes("gen", true));  // "gen" at the root is not "/src/gen"
  EXPECT_TRUE(cursor.Excludes("a.min.js", false));
  EXPECT_TRUE(cursor.Excludes("tmp", true));
  EXPECT_FALSE(cursor.Excludes("tmp", false));
  cursor.Enter("src");
  EXPECT_TRUE(cursor.Excludes("gen", true));
  EXPECT_FALSE(cursor.Excludes("main.c", false));
  cursor.Enter("lib");
  EXPECT_FALSE(cursor.Excludes("gen", true));
  EXPECT_TRUE(cursor.Excludes("tmp", true));
  cursor.Leave();
  EXPECT_TRUE(cursor.Excludes("gen", true));
  cursor.Leave();
  EXPECT_FALSE(cursor.Excludes("gen", true));

  CExcludeList none;
  CExcludeCursor idle(none);
  idle.Enter("a");
  EXPECT_FALSE(idle.Excludes("x.c", false));
  idle.Leave();
}

}  // namespace
