// The /exclude patterns of a run and the reading of a pattern file.
#include "walk/exclude/exclude_list.h"

bool CExcludeList::Add(std::string_view pattern, PatternError* error, const CPatternRules& rules) {
  CExcludePattern compiled;
  if (!compiled.Compile(pattern, rules, error)) return false;
  patterns_.push_back(std::move(compiled));
  return true;
}

bool CExcludeList::Excludes(std::string_view path, std::size_t nameOffset, std::size_t depth,
                            bool isDirectory) const {
  for (const CExcludePattern& pattern : patterns_)
    if (pattern.Matches(path, nameOffset, depth, isDirectory)) return true;
  return false;
}

bool CExcludeList::MatchesWholePaths() const {
  for (const CExcludePattern& pattern : patterns_)
    if (pattern.matchesWholePath()) return true;
  return false;
}

bool CExcludeCursor::Excludes(const char* name, bool isDirectory) {
  if (list_.empty()) return false;
  const std::size_t directoryLength = path_.size();
  if (!path_.empty()) path_ += '/';
  const std::size_t nameOffset = path_.size();
  path_ += name;
  const bool excluded = list_.Excludes(path_, nameOffset, lengths_.size(), isDirectory);
  path_.resize(directoryLength);
  return excluded;
}

void CExcludeCursor::Enter(const char* name) {
  lengths_.push_back(path_.size());
  if (list_.empty()) return;
  if (!path_.empty()) path_ += '/';
  path_ += name;
}

void CExcludeCursor::Leave() {
  path_.resize(lengths_.back());
  lengths_.pop_back();
}

std::vector<CPatternLine> ReadPatternLines(std::string_view text, const CPatternRules& rules) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CPatternLine> lines;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == '#') continue;
    if (line.back() == '\r') line.remove_suffix(1);
    // git takes a line as a C string: a NUL ends its pattern, and what
    // follows on that line is no part of any.
    line = line.substr(0, line.find('\0'));
    std::string pattern = TrimTrailingSpaces(line, rules);
    if (!pattern.empty()) lines.push_back({number, std::move(pattern)});
  }
  return lines;
}

std::string TrimTrailingSpaces(std::string_view line, const CPatternRules& rules) {
  std::size_t keep = 0;  // the length up to the last byte that is no plain space
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') continue;
    if (line[i] == '\\' && !rules.backslashSeparates) {
      // A space after a backslash is part of the pattern; a backslash at the
      // very end keeps the line whole, as git keeps it.
      if (++i == line.size()) return std::string(line);
    }
    keep = i + 1;
  }
  return std::string(line.substr(0, keep));
}
