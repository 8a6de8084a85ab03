// Fuzzes /exclude patterns: the input is a pattern, a NUL and a path. Every
// pattern compiles or is refused without a crash, matching ends in time
// bounded by the lengths whatever the pattern, and the rules hold that tie
// a pattern to the root and that ignore letter case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "util/ascii.h"
#include "walk/exclude/exclude_pattern.h"

namespace {

constexpr const char* kTarget = "exclude_pattern";

struct CEntry {
  std::string path;
  std::size_t nameOffset = 0;
  std::size_t depth = 0;
};

// Makes `text` a path as the walk builds one: no empty component, so no
// leading, trailing or doubled "/".
CEntry MakeEntry(std::string_view text) {
  CEntry entry;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      if (!entry.path.empty()) {
        entry.path += '/';
        ++entry.depth;
      }
      entry.nameOffset = entry.path.size();
      entry.path += text.substr(start, end - start);
    }
    start = end + 1;
  }
  return entry;
}

bool Match(const CExcludePattern& pattern, const CEntry& entry, bool isDirectory) {
  return pattern.Matches(entry.path, entry.nameOffset, entry.depth, isDirectory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  const CEntry entry = MakeEntry(nul == std::string_view::npos ? "" : input.substr(nul + 1));
  if (entry.path.empty()) return 0;

  for (const CPatternRules rules : {CPatternRules{false, false}, CPatternRules{true, true}}) {
    CExcludePattern pattern;
    PatternError error = PatternError::kNone;
    if (!pattern.Compile(text, rules, &error)) {
      if (error == PatternError::kNone) FuzzFail(kTarget, "a refused pattern has no reason");
      continue;
    }
    const bool asFile = Match(pattern, entry, false);
    const bool asDirectory = Match(pattern, entry, true);
    if (asFile && !asDirectory) FuzzFail(kTarget, "a file matched where a directory did not");

    // A leading "/" only ties a pattern to the root: one that holds a "/"
    // before its end is tied already.
    const std::size_t slash = text.find('/');  // one tied by a backslash alone is not tried
    const std::string_view withoutTrailing =
        text.empty() || text.back() != '/' ? text : text.substr(0, text.size() - 1);
    if (slash != std::string_view::npos && text[0] != '/' && text[0] != '\\' &&
        withoutTrailing.find('/') != std::string_view::npos) {
      CExcludePattern rooted;
      if (!rooted.Compile("/" + std::string(text), rules, &error))
        FuzzFail(kTarget, "a leading \"/\" made a pattern invalid");
      if (Match(rooted, entry, false) != asFile || Match(rooted, entry, true) != asDirectory)
        FuzzFail(kTarget, "a leading \"/\" changed a pattern tied to the root already");
    }

    if (rules.ignoreCase) {
      CEntry upper = entry;
      for (char& c : upper.path) c = AsciiUpper(c);
      if (Match(pattern, upper, false) != asFile || Match(pattern, upper, true) != asDirectory)
        FuzzFail(kTarget, "letter case changed a match that ignores it");
    }
  }
  return 0;
}
