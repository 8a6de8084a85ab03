// The statistics block: a name with two sizes, then the counts in one column
// whose width is taken from the total number of lines.
#include "walk/report.h"

#include <cinttypes>

#include "app/console.h"
#include "app/string_format.h"
#include "platform/platform.h"

int CountWidth(std::int64_t value) {
  return static_cast<int>(StringFormat("%" PRId64, value).size()) + 1;
}

std::string FormatCount(std::int64_t value, int width) {
  return StringFormat("%*" PRId64, width, value);
}

std::string FormatSize(std::int64_t value) {
  char buffer[256];
  platform::StrFormatByteSizeA(value, buffer, sizeof buffer);
  return buffer;
}

std::string FormatStats(const char* name, const CLineStats& stats) {
  int width = CountWidth(stats.lines);
  // The name is copied, never read as a format: file names may hold "%".
  std::string block = name;
  block += StringFormat(
      " (%s, actual: %s)\n"
      "-----------------------------------------------\n"
      "  Number of lines of code:       %s\n"
      "  Number of directive lines:     %s\n"
      "  Number of empty lines:         %s\n"
      "  Number of comment lines:       %s\n"
      "  Number of empty comment lines: %s\n"
      "  -------------------------------------------\n"
      "  Total number of lines:         %s\n"
      "-----------------------------------------------\n"
      "\n",
      FormatSize(stats.bytes).c_str(), FormatSize(stats.characters).c_str(),
      FormatCount(stats.codeLines - stats.directiveLines, width).c_str(),
      FormatCount(stats.directiveLines, width).c_str(), FormatCount(stats.emptyLines, width).c_str(),
      FormatCount(stats.commentLines, width).c_str(),
      FormatCount(stats.emptyCommentLines, width).c_str(), FormatCount(stats.lines, width).c_str());
  return block;
}

void PrintStats(const char* name, const CLineStats& stats) {
  g_console.PrintText(FormatStats(name, stats).c_str());
}
