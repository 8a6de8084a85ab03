// The change block: the rows of the statistics block, each with the lines
// added and the lines removed, the pluses and the minuses in two columns.
#include "walk/report/change_block.h"

#include <algorithm>
#include <cinttypes>
#include <iterator>

#include "util/string_format.h"

namespace {

struct CChangeRow {
  const char* label;
  std::int64_t (*value)(const CLineStats&);
};

// In the order of the statistics block.
constexpr CChangeRow kClassRows[] = {
    {"Number of lines of code:      ", LinesOfCode},
    {"Number of directive lines:    ", [](const CLineStats& s) { return s.directiveLines; }},
    {"Number of empty lines:        ", [](const CLineStats& s) { return s.emptyLines; }},
    {"Number of comment lines:      ", [](const CLineStats& s) { return s.commentLines; }},
    {"Number of empty comment lines:", [](const CLineStats& s) { return s.emptyCommentLines; }},
};

constexpr char kRule[] = "-----------------------------------------------\n";

// The width of "+N" for the largest N of a column, plus the one blank
// before it, as the statistics block leaves one before its widest number.
int SignedWidth(std::int64_t largest) {
  return static_cast<int>(StringFormat("%" PRId64, largest).size()) + 2;
}

}  // namespace

std::string FormatChangeBlock(const std::string& heading, const CChangeCounts& counts, bool files) {
  // The totals are the largest numbers of their columns.
  const int addedWidth = SignedWidth(counts.added.lines);
  const int removedWidth = SignedWidth(counts.removed.lines);
  auto pair = [&](const char* label, std::int64_t added, std::int64_t removed) {
    return StringFormat("  %s%*s%*s\n", label, addedWidth, StringFormat("+%" PRId64, added).c_str(),
                        removedWidth, StringFormat("-%" PRId64, removed).c_str());
  };
  std::string block = heading + "\n" + kRule;
  for (const CChangeRow& row : kClassRows)
    block += pair(row.label, row.value(counts.added), row.value(counts.removed));
  block += "  -------------------------------------------\n";
  block += pair("Total number of lines:        ", counts.added.lines, counts.removed.lines);
  block += kRule;
  if (files) {
    const int width = static_cast<int>(
        StringFormat("%" PRId64,
                     std::max({counts.filesAdded, counts.filesRemoved, counts.filesModified}))
            .size() +
        1);
    block +=
        StringFormat("  Files added:                  %*" PRId64 "\n", width, counts.filesAdded);
    block +=
        StringFormat("  Files removed:                %*" PRId64 "\n", width, counts.filesRemoved);
    block +=
        StringFormat("  Files modified:               %*" PRId64 "\n", width, counts.filesModified);
    block += kRule;
  }
  return block + "\n";
}
