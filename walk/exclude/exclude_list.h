// The /exclude patterns of a run, how the walk asks them about each entry,
// and how a pattern file is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "walk/exclude/exclude_pattern.h"

class CExcludeList {
 public:
  // Adds one pattern; returns false and sets `*error` when it is no pattern.
  bool Add(std::string_view pattern, PatternError* error,
           const CPatternRules& rules = kSystemPatternRules);
  bool empty() const { return patterns_.empty(); }

  // Returns true when a pattern matches the entry at `path` (relative to the
  // root, "/" between components), whose name starts at `nameOffset`, with
  // `depth` separators in the path.
  bool Excludes(std::string_view path, std::size_t nameOffset, std::size_t depth,
                bool isDirectory) const;
  // Returns true when some pattern is matched against whole paths, so that
  // what it leaves out of a directory depends on where the directory lies.
  bool MatchesWholePaths() const;

 private:
  std::vector<CExcludePattern> patterns_;
};

// Follows the walk down the tree, so that each entry is matched by its path
// from the root of the walk.
class CExcludeCursor {
 public:
  explicit CExcludeCursor(const CExcludeList& list) : list_(list) {}

  // Returns true when the entry `name` of the current directory is left out.
  bool Excludes(const char* name, bool isDirectory);
  // Makes the sub-directory `name` the current directory; Leave goes back up.
  void Enter(const char* name);
  void Leave();

 private:
  const CExcludeList& list_;
  std::string path_;                  // the current directory, "" at the root
  std::vector<std::size_t> lengths_;  // path_'s length in each directory above
};

// One pattern of a pattern file, with the number of its line.
struct CPatternLine {
  std::size_t number;
  std::string pattern;
};

// Splits the text of a pattern file as git reads a .gitignore file: a UTF-8
// byte order mark and the CR of a CR LF are dropped, blank lines and lines
// starting with "#" are skipped, a NUL ends a line's pattern, and trailing
// spaces are trimmed.
std::vector<CPatternLine> ReadPatternLines(std::string_view text,
                                           const CPatternRules& rules = kSystemPatternRules);

// Returns `line` without its trailing spaces, keeping those escaped by a
// backslash where a backslash escapes.
std::string TrimTrailingSpaces(std::string_view line,
                               const CPatternRules& rules = kSystemPatternRules);
