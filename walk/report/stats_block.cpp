// The statistics block: a name with two sizes, then the counts in one column
// whose width is taken from the total number of lines.
#include "walk/report/stats_block.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "app/console.h"
#include "engine/languages.h"
#include "platform/platform.h"
#include "util/string_format.h"
#include "walk/report/stat_fields.h"

// Builds the statistics as text in memory, which PrintStats then sends to the console in one call.
// CountWidth and FormatCount work as a pair: the first measures a number, the second pads others
// to that width so that their last digits line up. FormatStats measures only the line total, while
// FormatLanguageTable finds the widest entry of each column in a first pass and writes the rows in
// a second. CountWidth counts one more than the digits, which leaves a leading space: 1234 gives
// 5.
int CountWidth(std::int64_t value) {
  return static_cast<int>(StringFormat("%" PRId64, value).size()) + 1;
}

// The width is a minimum: a longer number is written whole and pushes its line out, never cut.
std::string FormatCount(std::int64_t value, int width) {
  return StringFormat("%*" PRId64, width, value);
}

std::string FormatSize(std::int64_t value) {
  char buffer[256];
  platform::StrFormatByteSizeA(value, buffer, sizeof buffer);
  return buffer;
}

std::string FormatStats(const char* name, const CLineStats& stats) {
  // The total sets the width for the other counts, which are of lines within it. With 1200 lines
  // the width is 5, so 37 gets three spaces before it.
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
      FormatCount(LinesOfCode(stats), width).c_str(),
      FormatCount(stats.directiveLines, width).c_str(),
      FormatCount(stats.emptyLines, width).c_str(), FormatCount(stats.commentLines, width).c_str(),
      FormatCount(stats.emptyCommentLines, width).c_str(), FormatCount(stats.lines, width).c_str());
  return block;
}

std::string FormatLanguageTable(const std::vector<CLineStats>& languages,
                                const CLanguageList& names) {
  // Named by their headings.
  static constexpr CStatField kColumns[] = {
      {"Files", [](const CLineStats& s) { return s.files; }},
      {"Code", LinesOfCode},
      {"Directives", [](const CLineStats& s) { return s.directiveLines; }},
      {"Comments", [](const CLineStats& s) { return s.commentLines; }},
      {"Empty comments", [](const CLineStats& s) { return s.emptyCommentLines; }},
      {"Empty", [](const CLineStats& s) { return s.emptyLines; }},
      {"Total", [](const CLineStats& s) { return s.lines; }},
  };
  constexpr std::size_t kColumnCount = std::size(kColumns);
  // Each column is as wide as its heading or its widest number, so that the
  // numbers end in one column, as in the statistics block.
  std::size_t nameWidth = std::strlen("Language");
  std::size_t widths[kColumnCount];
  for (std::size_t c = 0; c < kColumnCount; ++c) widths[c] = std::strlen(kColumns[c].name);
  auto name = [&](std::size_t language) {
    return names.Name(static_cast<SourceLanguage>(language));
  };
  for (std::size_t language = 0; language < languages.size(); ++language) {
    // The second pass skips the same languages, so one without files neither gets a row nor widens
    // a column.
    if (languages[language].files == 0) continue;
    nameWidth = std::max(nameWidth, std::strlen(name(language)));
    // The extra one of CountWidth is taken off, as two spaces already part the columns: 12345
    // needs 5, which widens "Code" from 4 but leaves "Directives" at 10.
    for (std::size_t c = 0; c < kColumnCount; ++c)
      widths[c] = std::max(widths[c], static_cast<std::size_t>(
                                          CountWidth(kColumns[c].value(languages[language])) - 1));
  }
  const int nameField = static_cast<int>(nameWidth);
  std::string heading = StringFormat("  %-*s", nameField, "Language");
  for (std::size_t c = 0; c < kColumnCount; ++c)
    heading += StringFormat("  %*s", static_cast<int>(widths[c]), kColumns[c].name);
  // Two dashes more than the heading, to match its indent on the right. While no entry is wider
  // than its heading, that makes 77 dashes for 75 characters.
  const std::string rule(heading.size() + 2, '-');
  std::string table = "Languages\n" + rule + "\n" + heading + "\n";
  for (std::size_t language = 0; language < languages.size(); ++language) {
    if (languages[language].files == 0) continue;
    table += StringFormat("  %-*s", nameField, name(language));
    for (std::size_t c = 0; c < kColumnCount; ++c)
      table +=
          "  " + FormatCount(kColumns[c].value(languages[language]), static_cast<int>(widths[c]));
    table += "\n";
  }
  return table + rule + "\n\n";
}

void PrintStats(const char* name, const CLineStats& stats) {
  // PrintText and not Print, which takes a format: the finished text may hold a file name with "%"
  // in it.
  g_console.PrintText(FormatStats(name, stats).c_str());
}
