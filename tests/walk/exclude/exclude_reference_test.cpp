// Compares the /exclude matcher with a plain backtracking matcher written
// straight from the rules of .gitignore patterns, on many random patterns
// and paths: the quick tests and the automaton must give its answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "walk/exclude/exclude_pattern.h"

namespace {

enum Result { kNoMatch, kMatch, kAbortAll, kAbortToStarStar };

// Matches `p` against `t` as git's wildmatch does with WM_PATHNAME when
// `pathname` is set; `start` is the pattern's first byte. Exponential at
// worst, which the short inputs here never reach.
Result Wild(const char* start, const char* p, const char* t, bool pathname) {
  for (; *p; ++t, ++p) {
    unsigned char pc = *p, tc = *t;
    if (tc == 0 && pc != '*') return kAbortAll;
    switch (pc) {
      case '\\':
        pc = *++p;
        if (tc != pc) return kNoMatch;
        continue;
      case '?':
        if (pathname && tc == '/') return kNoMatch;
        continue;
      case '*': {
        bool matchSlash = !pathname;
        if (*++p == '*') {
          const char* before = p - 2;
          while (*++p == '*') {
          }
          const bool component = (before < start || *before == '/') &&
                                 (*p == 0 || *p == '/' || (p[0] == '\\' && p[1] == '/'));
          if (pathname && component) {
            if (p[0] == '/' && Wild(start, p + 1, t, pathname) == kMatch) return kMatch;
            matchSlash = true;
          } else if (pathname) {
            matchSlash = false;
          }
        }
        if (*p == 0) return (!matchSlash && std::strchr(t, '/')) ? kNoMatch : kMatch;
        if (!matchSlash && *p == '/') {
          const char* slash = std::strchr(t, '/');
          if (!slash) return kNoMatch;
          t = slash;
          break;
        }
        for (;; tc = *++t) {
          if (tc == 0) break;
          const Result r = Wild(start, p, t, pathname);
          if (r != kNoMatch) {
            if (!matchSlash || r != kAbortToStarStar) return r;
          } else if (!matchSlash && tc == '/') {
            return kAbortToStarStar;
          }
        }
        return kAbortAll;
      }
      case '[': {
        pc = *++p;
        const bool negated = pc == '!' || pc == '^';
        if (negated) pc = *++p;
        unsigned prev = 0;
        bool matched = false;
        do {
          if (!pc) return kAbortAll;
          if (pc == '\\') {
            pc = *++p;
            if (!pc) return kAbortAll;
            if (tc == pc) matched = true;
          } else if (pc == '-' && prev && p[1] && p[1] != ']') {
            pc = *++p;
            if (pc == '\\') {
              pc = *++p;
              if (!pc) return kAbortAll;
            }
            if (tc <= pc && tc >= prev) matched = true;
            pc = 0;
          } else if (tc == pc) {
            matched = true;
          }
          prev = pc;
        } while ((pc = *++p) != ']');
        if (matched == negated || (pathname && tc == '/')) return kNoMatch;
        continue;
      }
      default:
        if (tc != pc) return kNoMatch;
        continue;
    }
  }
  return *t ? kNoMatch : kMatch;
}

// Applies `line` to the entry at `path` as git reads an ignore pattern.
bool Reference(std::string line, const std::string& path, bool isDirectory) {
  bool mustBeDirectory = false;
  if (!line.empty() && line.back() == '/') {
    line.pop_back();
    mustBeDirectory = true;
  }
  if (mustBeDirectory && !isDirectory) return false;
  if (line.find('/') == std::string::npos) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return Wild(line.c_str(), line.c_str(), name.c_str(), false) == kMatch;
  }
  if (line[0] == '/') line.erase(0, 1);
  // git compares the bytes before the first special one on their own, and
  // matches only the rest: a "**" right after them stands at the start.
  const std::size_t literal = std::min(line.find_first_of("*?[\\"), line.size());
  if (path.compare(0, literal, line, 0, literal) != 0) return false;
  const char* rest = line.c_str() + literal;
  return Wild(rest, rest, path.c_str() + literal, true) == kMatch;
}

class CRandom {
 public:
  std::size_t Below(std::size_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>(state_ >> 33) % n;
  }

 private:
  std::uint64_t state_ = 42;
};

TEST(ExcludeReferenceTest, AgreesWithAPlainBacktrackingMatcher) {
  const char* const kPieces[] = {"a",    "b",    "/",     "*",   "**",  "?",    "[ab]",
                                 "[!a]", "[^b]", "[a-b]", "\\a", "**/", "/**",  "/**/",
                                 "ab",   "[]a]", "\\*",   "*a",  "b*",  "**\\/"};
  const char* const kComponents[] = {"a", "b", "ab", "ba", "aa", "*", "]", "bab"};
  CRandom random;
  int compared = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string pattern;
    for (std::size_t n = 1 + random.Below(6); n > 0; --n)
      pattern += kPieces[random.Below(std::size(kPieces))];
    std::string path = kComponents[random.Below(8)];
    for (std::size_t n = random.Below(4); n > 0; --n)
      path += std::string("/") + kComponents[random.Below(8)];
    const bool isDirectory = random.Below(2) == 0;

    CExcludePattern compiled;
    PatternError error;
    if (!compiled.Compile(pattern, CPatternRules{}, &error)) continue;
    std::size_t depth = 0;
    for (char c : path) depth += c == '/';
    const std::size_t slash = path.rfind('/');
    const bool ours =
        compiled.Matches(path, slash == std::string::npos ? 0 : slash + 1, depth, isDirectory);
    ASSERT_EQ(ours, Reference(pattern, path, isDirectory))
        << "pattern " << pattern << " on " << path << (isDirectory ? " (directory)" : "");
    ++compared;
  }
  EXPECT_GT(compared, 20000);  // most random patterns are patterns
}

}  // namespace
