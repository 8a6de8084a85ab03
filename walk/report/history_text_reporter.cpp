// Shows a history as text for a person: a table with one row per commit,
// written as the commits are counted.
#include <cinttypes>
#include <cstring>

#include "app/console.h"
#include "util/string_format.h"
#include "walk/report/file_error.h"
#include "walk/report/history_reporter.h"
#include "walk/report/stat_fields.h"
#include "walk/report/stats_block.h"

namespace {

// The numbers of a row, named by their headings, as in the table of
// languages.
constexpr CStatField kColumns[] = {
    {"Files", [](const CLineStats& s) { return s.files; }},
    {"Code", LinesOfCode},
    {"Directives", [](const CLineStats& s) { return s.directiveLines; }},
    {"Comments", [](const CLineStats& s) { return s.commentLines; }},
    {"Empty comments", [](const CLineStats& s) { return s.emptyCommentLines; }},
    {"Empty", [](const CLineStats& s) { return s.emptyLines; }},
    {"Total", [](const CLineStats& s) { return s.lines; }},
};

// Rows are written before the widest number is known, so every column is
// as wide as its heading or this, whichever is wider; a wider number still
// shows whole, pushing the rest of its row.
constexpr int kNumberWidth = 9;
constexpr int kCommitDigits = 12;

int WidthOf(const CStatField& column) {
  return std::max(kNumberWidth, static_cast<int>(std::strlen(column.name)));
}

class CHistoryTextReporter : public CHistoryReporter {
 public:
  void HistoryStarted(const std::string& path, const std::string& range,
                      std::size_t /*commits*/) override {
    g_console.PrintBanner();
    std::string heading = StringFormat("  %-10s  %-*s", "Date", kCommitDigits, "Commit");
    for (const CStatField& column : kColumns)
      heading += StringFormat("  %*s", WidthOf(column), column.name);
    rule_ = std::string(heading.size() + 2, '-');
    g_console.PrintText(
        ("\nHistory of " + path + " (" + range + ")\n" + rule_ + "\n" + heading + "\n").c_str());
  }

  void CommitCounted(const CCommitRecord& record) override {
    std::string row =
        "  " + FormatCommitDate(record.time) + "  " + record.id.substr(0, kCommitDigits);
    for (const CStatField& column : kColumns)
      row += "  " + FormatCount(column.value(record.totals.summary), WidthOf(column));
    g_console.PrintText((row + "\n").c_str());
  }

  void FileFailed(const std::string& path, const std::string& message) override {
    PrintFileError(path, message);
  }

  void HistoryFinished(std::size_t counted, bool interrupted) override {
    g_console.PrintText((rule_ + "\n\n").c_str());
    g_console.Print("%" PRId64 " commit(s) counted.\n\n%s\n", static_cast<std::int64_t>(counted),
                    interrupted ? "Interrupted." : "Done.");
  }

 private:
  std::string rule_;
};

}  // namespace

std::unique_ptr<CHistoryReporter> MakeHistoryTextReporter() {
  return std::make_unique<CHistoryTextReporter>();
}
