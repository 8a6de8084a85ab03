// Tests for one /exclude pattern: syntax, matching, both systems' rules, and
// patterns that would make a backtracking matcher run for ever.
#include "walk/exclude/exclude_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr CPatternRules kPosix{false, false};
constexpr CPatternRules kWindows{true, true};

// Matches `pattern` against the entry at `path` ("/" between components).
bool Match(const std::string& pattern, const std::string& path, bool isDirectory,
           const CPatternRules& rules = kPosix) {
  CExcludePattern compiled;
  PatternError error;
  EXPECT_TRUE(compiled.Compile(pattern, rules, &error)) << pattern;
  const std::size_t slash = path.rfind('/');
  const std::size_t nameOffset = slash == std::string::npos ? 0 : slash + 1;
  std::size_t depth = 0;
  for (char c : path) depth += c == '/';
  return compiled.Matches(path, nameOffset, depth, isDirectory);
}

struct MatchCase {
  const char* pattern;
  const char* path;
  bool isDirectory;
  bool matches;
};

TEST(ExcludePatternTest, MatchesAsGitIgnoreDoes) {
  const MatchCase cases[] = {
      // A pattern without "/" matches a name at any depth.
      {"*.min.js", "app.min.js", false, true},
      {"*.min.js", "web/lib/app.min.js", false, true},
      {"*.min.js", "app.js", false, false},
      {"vendor", "vendor", true, true},
      {"vendor", "a/b/vendor", false, true},
      {"vendor", "vendors", true, false},
      {"*", "any/thing", false, true},
      // A trailing "/" asks for a directory, at any depth when nothing else
      // ties it to the root.
      {"build/", "build", true, true},
      {"build/", "src/build", true, true},
      {"build/", "build", false, false},
      // Any other "/" ties the pattern to the root.
      {"drivers/gpu", "drivers/gpu", true, true},
      {"drivers/gpu", "x/drivers/gpu", true, false},
      {"/tools", "tools", true, true},
      {"/tools", "src/tools", true, false},
      {"/tools/", "tools", false, false},
      {"/a.c", "a.c", false, true},
      // "*", "?" and "[...]" stay within one component once tied to the root.
      {"a/*", "a/x", false, true},
      {"a/*", "a/x/y", false, false},
      {"a/*.c", "a/b/c.c", false, false},
      {"*/b", "a/b", true, true},
      {"*/b", "a/x/b", true, false},
      {"a?c/d", "a/c/d", false, false},
      {"a[/]c/d", "a/c/d", false, false},
      {"a[!x]c/d", "a/c/d", false, false},
      {"?.c", "a.c", false, true},
      {"?.c", "ab.c", false, false},
      // "**" as a whole component spans any number of them.
      {"**/vendor", "vendor", true, true},
      {"**/vendor", "a/b/vendor", true, true},
      {"**/vendor", "avendor", true, false},
      {"a/**", "a/x", false, true},
      {"a/**", "a/x/y/z.c", false, true},
      {"a/**", "a", true, false},
      {"a/**/b", "a/b", true, true},
      {"a/**/b", "a/x/y/b", true, true},
      {"a/**/b", "a/xb", true, false},
      {"a/**/b", "x/a/b", true, false},
      {"**/x/**/*.c", "p/x/q/r/s.c", false, true},
      {"**", "a/b/c", false, true},
      {"/**", "a/b/c", false, true},
      {"a/***/b", "a/x/y/b", false, true},  // three stars are "**" too
      {"**/**/**/b", "b", false, true},
      {"**/**/**/b", "x/y/b", false, true},
      // Stars that are not a whole component stay within one.
      {"a**b/c", "axyb/c", false, true},
      {"a**b/c", "ax/yb/c", false, false},
      {"x/a*", "x/ab/c", false, false},
      {"**a/c", "b/a/c", false, false},
      // Right after the literal start of a pattern, stars stand as at a
      // component's start: git compares that start on its own.
      {"x/a**", "x/ab/c", false, true},
      {"a**/b", "ab", false, true},
      {"a**/b", "a/b", false, true},
      {"a**/b", "ax/y/b", false, true},
      {"a**/b", "xa/b", false, false},
      {"/fo**/**", "fo.c", false, true},
      {"a**/fo***/", "a/x/fox", true, true},
      {"a**/fo***/", "a/x/fox", false, false},
      // Before an escaped "/", "**" takes at least the "/": nothing in its
      // place is only for a plain one.
      {"a/**\\/b", "a/b", false, false},
      {"a/**\\/b", "a/x/b", false, true},
      {"a/**\\/b", "a/x/y/b", false, true},
      // Classes: ranges, "!" and "^" negate, "]" first is a member, named classes.
      {"[ab].c", "b.c", false, true},
      {"[ab].c", "c.c", false, false},
      {"[a-c]x", "bx", false, true},
      {"[a-c]x", "dx", false, false},
      {"[!a]x", "ax", false, false},
      {"[!a]x", "bx", false, true},
      {"[^a]x", "bx", false, true},
      {"[]a]x", "]x", false, true},
      {"[!]]x", "]x", false, false},
      {"[a-]x", "-x", false, true},
      {"[[:digit:]][[:upper:]]", "7Q", false, true},
      {"[[:digit:]][[:upper:]]", "7q", false, false},
      {"[[:alpha:][:digit:]_]x", "_x", false, true},
      {"[[:]x", ":x", false, true},  // no ":]", so "[" and ":" are members
      // A backslash escapes the byte after it.
      {"\\*.c", "*.c", false, true},
      {"\\*.c", "a.c", false, false},
      {"\\!x", "!x", false, true},
      {"a\\ ", "a ", false, true},
      {"[\\]]", "]", false, true},
      // Letter case counts on POSIX.
      {"Build", "build", true, false},
      {"*.C", "a.c", false, false},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(Match(c.pattern, c.path, c.isDirectory), c.matches) << c.pattern << " on " << c.path;
}

TEST(ExcludePatternTest, WindowsRulesIgnoreCaseAndTakeBothSeparators) {
  const MatchCase cases[] = {
      {"Build", "build", true, true},
      {"*.MIN.JS", "lib/app.min.js", false, true},
      {"drivers\\gpu", "drivers/gpu", true, true},
      {"DRIVERS\\GPU\\", "drivers/gpu", true, true},
      {"\\tools", "tools", true, true},
      {"\\tools", "src/tools", true, false},
      {"a\\**\\b", "a/x/y/b", true, true},
      {"a\\*", "a/x", false, true},  // the backslash separates, it escapes nothing
      {"[A-C]x", "bX", false, true},
      {"[!a]x", "Ax", false, false},
      {"src/Lib", "SRC/lib", true, true},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(Match(c.pattern, c.path, c.isDirectory, kWindows), c.matches)
        << c.pattern << " on " << c.path;
  // The same patterns on POSIX: case counts and "\" escapes.
  EXPECT_FALSE(Match("Build", "build", true, kPosix));
  EXPECT_FALSE(Match("drivers\\gpu", "drivers/gpu", true, kPosix));
  EXPECT_TRUE(Match("a\\*", "a*", false, kPosix));
}

TEST(ExcludePatternTest, RefusesWhatIsNoPattern) {
  const struct {
    const char* pattern;
    PatternError error;
  } cases[] = {
      {"", PatternError::kEmpty},
      {"/", PatternError::kEmpty},
      {"//", PatternError::kEmpty},
      {"!vendor", PatternError::kNegation},
      {"!", PatternError::kNegation},
      {"a[b", PatternError::kUnterminatedClass},
      {"[", PatternError::kUnterminatedClass},
      {"[]", PatternError::kUnterminatedClass},  // "]" first is a member
      {"[!]", PatternError::kUnterminatedClass},
      {"[a\\", PatternError::kUnterminatedClass},
      {"[[:alpha:]", PatternError::kUnterminatedClass},
      {"[[:nope:]]", PatternError::kUnknownClass},
      {"a\\", PatternError::kTrailingBackslash},
  };
  for (const auto& c : cases) {
    CExcludePattern compiled;
    PatternError error = PatternError::kNone;
    EXPECT_FALSE(compiled.Compile(c.pattern, kPosix, &error)) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
    EXPECT_STRNE(DescribePatternError(error), "") << c.pattern;
  }
  // Where "\" separates, it is no escape that could be left open.
  CExcludePattern compiled;
  PatternError error;
  EXPECT_TRUE(compiled.Compile("a\\", kWindows, &error));
}

// Patterns on which a backtracking matcher takes exponential time: these
// finish at once here, or the test would not finish at all.
TEST(ExcludePatternTest, ManyStarsDoNotBacktrack) {
  std::string stars;
  for (int i = 0; i < 60; ++i) stars += "*a";
  stars += "*b";
  const std::string name(250, 'a');
  EXPECT_FALSE(Match(stars, name, false));
  EXPECT_TRUE(Match(stars, name + "b", false));
  EXPECT_FALSE(Match("x/" + stars, "x/" + name, false));

  std::string dirs;
  for (int i = 0; i < 40; ++i) dirs += "**/";
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "d/";
  EXPECT_FALSE(Match(dirs + "x", deep + "y", false));
  EXPECT_TRUE(Match(dirs + "x", deep + "x", false));

  std::string mixed;
  for (int i = 0; i < 40; ++i) mixed += "**/*a*/";
  std::string path;
  for (int i = 0; i < 80; ++i) path += "aaaa/";
  EXPECT_FALSE(Match(mixed + "b", path + "c", false));
  EXPECT_TRUE(Match(mixed + "b", path + "b", false));
}

}  // namespace
