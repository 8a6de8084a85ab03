// The statistics record of one file or of a set of files.
#pragma once

#include <cstdint>

// All counters are 64-bit so that large trees and files of 4 GiB and more
// keep their real totals.
struct CLineStats {
  std::int64_t lines = 0;
  std::int64_t commentLines = 0;
  std::int64_t directiveLines = 0;
  std::int64_t emptyCommentLines = 0;
  std::int64_t emptyLines = 0;
  std::int64_t codeLines = 0;
  std::int64_t files = 0;
  std::int64_t characters = 0;
  std::int64_t bytes = 0;

  bool operator==(const CLineStats&) const = default;
};

// Returns the lines of code as they are shown: the code lines that are not
// directive lines.
inline std::int64_t LinesOfCode(const CLineStats& stats) {
  return stats.codeLines - stats.directiveLines;
}

// Adds every counter of `part` but `files` into `total`; returns `total`.
CLineStats& AddStats(CLineStats& total, const CLineStats& part);
