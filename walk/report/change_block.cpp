// The change block: the rows of the statistics block, each with the lines
// added and the lines removed, the pluses and the minuses in two columns.
#include "walk/report/change_block.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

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

// The number of characters of `value` in decimal.
int Digits(std::int64_t value) { return static_cast<int>(StringFormat("%" PRId64, value).size()); }

}  // namespace

std::string FormatChangeBlock(const std::string& heading, const CChangeCounts& counts, bool files) {
  // As in the statistics block, a column is one character wider than its
  // widest text, the total's, so that the numbers end in one column.
  const int addedWidth = Digits(counts.added.lines) + 2;
  const int removedWidth = Digits(counts.removed.lines) + 1;
  auto pair = [&](const char* label, std::int64_t added, std::int64_t removed) {
    return StringFormat("  %s %*s %*s\n", label, addedWidth,
                        StringFormat("+%" PRId64, added).c_str(), removedWidth,
                        StringFormat("-%" PRId64, removed).c_str());
  };
  std::string block = heading + "\n" + kRule;
  for (const CChangeRow& row : kClassRows)
    block += pair(row.label, row.value(counts.added), row.value(counts.removed));
  block += "  -------------------------------------------\n";
  block += pair("Total number of lines:        ", counts.added.lines, counts.removed.lines);
  block += kRule;
  if (files) {
    // The numbers of files end where the added lines do.
    const int width = std::max(
        addedWidth,
        Digits(std::max({counts.filesAdded, counts.filesRemoved, counts.filesModified})) + 1);
    const std::pair<const char*, std::int64_t> rows[] = {
        {"Files added:                  ", counts.filesAdded},
        {"Files removed:                ", counts.filesRemoved},
        {"Files modified:               ", counts.filesModified},
    };
    for (const auto& [label, count] : rows)
      block += StringFormat("  %s %*" PRId64 "\n", label, width, count);
    block += kRule;
  }
  return block + "\n";
}
